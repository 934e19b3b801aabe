// One player's saved data in a file of its own in the user-data store: the id and name every game needs, the
// file's version word and its optional signature. A game derives its own profile and adds its fields in SyncData.
#pragma once

#include "base/RefCount.h"
#include "base/UniString.h"
#include <cstdint>
#include <string>

namespace Lumo {

class Buffer;
class DataReader;
class DataSync;
class DataWriter;

// The folder of the players file and the player files, relative to the user-data store; it ends with '/' unless
// it is empty. Setting it also creates it under the application-data folder, except during demo playback.
void SetProfileDirectory(const std::string& folder);
const std::string& GetProfileDirectory();

// Player file: the version (int32), the subclass's data, the player's name when it has one, and 16 bytes of
// signature when the digest flag is set once the data is written. Readers that do not know the name skip it,
// since the signature is found at the end of the file. Profiles are shared by counted references; a new one has
// a count of 0.
class Profile : public RefCount {
public:
    Profile();
    ~Profile() override;

    // Erases the player file in the store, then resets the fields. The object stays alive.
    virtual void DeleteFile();
    // Hook: the subclass puts its fields back to their defaults. Base: nothing.
    virtual void Reset();
    // The version this class writes and the newest it reads. Base: 1.
    virtual int GetVersion();
    // Base: "user".
    virtual std::string GetFilePrefix();
    // Reads the player file. A missing file, a newer version, damaged data or a signature that does not match
    // (while the digest flag is set after the data) end in OnLoadFailed; an existing file that failed is first
    // copied aside (keptAsideAs), so that the next save cannot destroy what may still be rescued; failing again
    // before a save makes no second copy. A KivException raised by the read itself (a damaged demo recording
    // during playback) is not a damaged player file and passes.
    virtual void Load();
    // Hook: the load failed. Base: nothing (a subclass resets its fields here).
    virtual void OnLoadFailed();
    // Writes the player file; the outcome goes into saveFailed.
    virtual void Save();
    // Hook: the subclass's fields; the stream's version is the file's while reading and GetVersion while writing.
    virtual void SyncData(DataSync& sync);
    // This player's entry in the players file: the id (int32) and the name.
    virtual void SyncSummary(DataSync& sync);
    // After the data: the name (text) when it is not empty; reading takes whatever lies before the signature as
    // the name into storedName (empty when nothing does).
    void SyncStoredName(DataSync& sync);
    // With the digest flag set: appends the signature when writing, checks it when reading (KivException when
    // it is missing or wrong). Nothing without the flag.
    virtual void SyncDigest(DataSync& sync);

    // Load's reading of the file's bytes: false (after logging it with the path) for a newer version, damaged
    // data or a signature that does not match; OnLoadFailed is left to the caller.
    bool LoadFromBuffer(const Buffer& buffer, const std::string& path);
    // Save's bytes: the version word, the data as GetVersion writes it, and the signature with the digest flag.
    void SaveToBuffer(Buffer& out);
    // The profile folder + GetFilePrefix + the id + ".dat".
    std::string GetFilePath();
    void RetrySaveIfFailed();

    // Set when the last Save could not write the file.
    bool saveFailed = false;
    // The name in the store the player file was copied aside as by a Load that could not read it; cleared by a
    // load that reads it and by a save that replaces it.
    std::string keptAsideAs;
    // Unique among the players of one players file; 0 until the manager gives one.
    int32_t id = 0;
    // The file ends with a signature.
    bool digest = false;
    UniString name;
    // The name the player file carried when it was last read or written; the list's name is the one shown, this
    // one lets the players be found again from their files when the list is lost.
    UniString storedName;
};

// The base factory of the profile manager: a plain Profile.
Profile* CreateDefaultProfile();

// The data signature (16 bytes) that ends a signed player file or players file: appended over everything the
// writer holds, or checked against everything before the reader's last 16 bytes, whatever the data part read
// (KivException, its text starting with what, when it is missing or does not match).
void AppendDataSignature(DataWriter& writer);
void CheckDataSignature(const DataReader& reader, const std::string& what);

} // namespace Lumo
