/*
 * Reads and writes one player's file through a DataSync stream in a fixed order: the version word,
 * the subclass data (SyncData), the stored name, then the optional 16-byte signature. Load asks
 * the application for the bytes and passes them to LoadFromBuffer. When that fails, Load copies
 * the file aside through the user-data manager, then calls OnLoadFailed. Save builds the same
 * layout with SaveToBuffer and records the write's outcome in saveFailed, which RetrySaveIfFailed
 * acts on. Every path built here starts from the one profile folder held in a function-local
 * static.
 */
#include "widget/Profile.h"
#include "app/LumoAppBase.h"
#include "app/UserDataMgr.h"
#include "base/Buffer.h"
#include "base/DataReader.h"
#include "base/DataSync.h"
#include "base/DataWriter.h"
#include "base/DebugTrace.h"
#include "base/FileUtils.h"
#include "base/KivException.h"
#include "base/Md5.h"
#include "base/Paths.h"
#include "base/SystemServices.h"
#include <cstdio>
#include <cstring>

namespace Lumo {

namespace {

// Readers find the signature by subtracting this from the file size, so writing and checking must
// agree on it.
constexpr int kSignatureBytes = 16;

// A function-local static, built on first use; it stays empty until SetProfileDirectory runs.
std::string& ProfileFolder() {
    static std::string folder;
    return folder;
}

} // namespace

void SetProfileDirectory(const std::string& folder) {
    // Kept with a trailing slash so that file names can be appended directly, as in GetFilePath.
    ProfileFolder() = WithTrailingSlash(NormalizeSlashes(folder, true), false);
    // During demo playback only the folder name is kept; nothing is created on disk.
    if (gApp && gApp->mPlaying)
        return;
    const std::string full = GetAppStorageFolder() + ProfileFolder();
    CreateFolders(full);
    FolderCreatedHook(full);
}

const std::string& GetProfileDirectory() {
    return ProfileFolder();
}

Profile::Profile() = default;

Profile::~Profile() = default;

void Profile::DeleteFile() {
    // Without an application or user-data manager the file stays, but the fields are still reset.
    if (gApp && gApp->mUserDataMgr)
        gApp->mUserDataMgr->EraseFile(GetFilePath());
    Reset();
}

void Profile::Reset() {}

int Profile::GetVersion() {
    return 1;
}

std::string Profile::GetFilePrefix() {
    return "user";
}

void Profile::Load() {
    const std::string path = GetFilePath();
    Buffer buffer;
    // A file that cannot be read goes straight to OnLoadFailed and is not copied aside.
    if (!gApp || !gApp->ReadUserDataFile(path, buffer, false)) {
        OnLoadFailed();
        return;
    }
    // A good read clears keptAsideAs, so that a later failure makes a fresh copy.
    if (LoadFromBuffer(buffer, path)) {
        keptAsideAs.clear();
        return;
    }
    // A file already kept aside and not saved over since holds the same bytes as its copy: one copy is enough.
    if (keptAsideAs.empty() && gApp->mUserDataMgr)
        keptAsideAs = gApp->mUserDataMgr->PutAside(path, false);
    OnLoadFailed();
}

bool Profile::LoadFromBuffer(const Buffer& buffer, const std::string& path) {
    try {
        DataSync sync;
        sync.OpenRead(buffer);
        const int32_t current = GetVersion();
        int32_t stored = 0;
        sync.SyncLong(stored);
        // Example: a file stamped 2 read by a class whose GetVersion is 1 is refused before
        // SyncData sees any of it; older versions pass.
        if (stored > current) {
            LogToConsole("The player file " + path + " was written by a newer version");
            return false;
        }
        sync.SetVersion(stored);
        SyncData(sync);
        // Same order as SaveToBuffer; SyncStoredName relies on the reader standing just after the
        // data.
        SyncStoredName(sync);
        SyncDigest(sync);
        return true;
    } catch (const KivException& damage) {
        LogToConsole("The player file " + path + " is damaged: " + damage.what());
        return false;
    }
}

void Profile::OnLoadFailed() {}

void Profile::Save() {
    saveFailed = false;
    Buffer bytes;
    SaveToBuffer(bytes);
    // A missing application counts as a failed write.
    saveFailed = !(gApp && gApp->WriteUserDataFile(GetFilePath(), bytes.Data(), bytes.ByteLength(), true));
    if (!saveFailed)
        keptAsideAs.clear();
    // The settings (the chosen player among them) are written with every player save, so that a run that
    // ends without its orderly save loses neither.
    if (gApp)
        gApp->SaveSettings();
}

void Profile::SaveToBuffer(Buffer& out) {
    DataSync sync;
    sync.OpenWrite(1024);
    int32_t version = GetVersion();
    // Set before SyncData, so subclass code that branches on the version sees the one being
    // written.
    sync.SetVersion(version);
    sync.SyncLong(version);
    SyncData(sync);
    SyncStoredName(sync);
    SyncDigest(sync);
    DataWriter* writer = sync.GetWriter();
    writer->FlushBits();
    out.Assign(writer->GetData(), writer->GetLength());
}

void Profile::SyncData(DataSync&) {}

void Profile::SyncStoredName(DataSync& sync) {
    // Aligns to a whole byte, so that BytesLeft below counts only the bytes after the data.
    sync.FlushBits();
    if (sync.IsWriting()) {
        storedName = name;
        if (!name.IsEmpty())
            sync.SyncText(storedName);
        return;
    }
    storedName = UniString();
    // Files written before the name was kept, and nameless players, end with the data (and the signature).
    const int32_t trailing = sync.GetReader()->BytesLeft() - (digest ? kSignatureBytes : 0);
    if (trailing > 0)
        sync.SyncText(storedName);
}

void Profile::SyncSummary(DataSync& sync) {
    sync.SyncLong(id);
    sync.SyncText(name);
}

void Profile::SyncDigest(DataSync& sync) {
    if (!digest)
        return;
    if (sync.IsWriting())
        AppendDataSignature(*sync.GetWriter());
    else
        CheckDataSignature(*sync.GetReader(), "Profile");
}

void AppendDataSignature(DataWriter& writer) {
    uint8_t signature[kSignatureBytes];
    writer.FlushBits();
    // The signature covers every byte written so far, name included, so nothing may be written
    // after it.
    ComputeDataSignature(writer.GetData(), writer.GetLength(), signature);
    writer.WriteBytes(signature, kSignatureBytes);
}

void CheckDataSignature(const DataReader& reader, const std::string& what) {
    // The signature is always the last 16 bytes of the file, whatever the data part read.
    const int32_t signedBytes = reader.GetSize() - kSignatureBytes;
    if (signedBytes <= 0)
        throw KivException(UniString(what + ": the file is too short to carry its signature"));
    uint8_t signature[kSignatureBytes];
    ComputeDataSignature(reader.GetData(), signedBytes, signature);
    if (std::memcmp(signature, reader.GetData() + signedBytes, kSignatureBytes) != 0)
        throw KivException(UniString(what + ": the signature does not match the file"));
}

std::string Profile::GetFilePath() {
    char number[16];
    // Example: id 7, prefix user and folder players/ give players/user7.dat.
    std::snprintf(number, sizeof number, "%d", int(id));
    return GetProfileDirectory() + GetFilePrefix() + number + ".dat";
}

void Profile::RetrySaveIfFailed() {
    if (saveFailed)
        Save();
}

Profile* CreateDefaultProfile() {
    return new Profile();
}

} // namespace Lumo
