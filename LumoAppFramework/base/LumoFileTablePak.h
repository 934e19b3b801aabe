// The archive opener over the mounted file table: PFileOpen reads archive members from the packed archive
// (stored ones straight out of a shared mapping of the file, compressed ones inflated from it into memory) and
// everything else from disk.
#pragma once

#include "base/PFile.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

namespace Lumo {

class LumoFileTable;
class LumoFileTableInfo;
class MemFile;

class LumoFileTablePak : public PakInterface {
public:
    // dataBase: absolute position in the archive file of the first byte after the table. The table is not owned.
    LumoFileTablePak(LumoFileTable* table, const std::string& archivePath, int32_t dataBase);
    ~LumoFileTablePak() override;
    LumoFileTablePak(const LumoFileTablePak&) = delete;
    LumoFileTablePak& operator=(const LumoFileTablePak&) = delete;

    // A read mode (one with 'r' or 'R') opens a present entry from the archive, and nothing else: an entry that
    // cannot be opened or inflated gives null, not the disk file. Other paths and modes go to disk unless
    // archiveOnly.
    PFILE* FOpen(const char* path, const char* mode, bool archiveOnly) override;
    // A present entry's file time (1 when it is 0), else the disk file's time (0 when there is none).
    int32_t GetFileDate(const char* path) override;
    // Where a present, readable entry's stored bytes lie in the archive file.
    bool FindFileLocation(const char* path, std::string& archivePath, int32_t& offset, int32_t& length) override;

    // Opens a present stored entry as a MappedFilePiece over the opener's shared mapping of the archive, which
    // follows the file the path names now (see Locate); through OpenStoredStream when the archive cannot be mapped.
    // Null where the archive is gone or the entry lies outside it.
    PFILE* OpenStored(const LumoFileTableInfo& entry, const char* mode);
    // The straightforward route: a stream of its own on the archive, windowed to the entry (StdioFilePiece).
    PFILE* OpenStoredStream(const LumoFileTableInfo& entry, const char* mode);

    // Inflates a compressed entry into a memory file (the text form for a mode without 'b'); null when the
    // stored bytes are short, damaged, or inflate to another length than recorded.
    MemFile* OpenCompressed(const LumoFileTableInfo& entry, const char* mode);

    const std::string& GetArchivePath() const { return mArchivePath; }
    int32_t GetDataBase() const { return mDataBase; }

private:
    struct Mapping;
    struct ChangeRing;
    struct Inflater;
    // Where a member's stored bytes are now: in the mapping of the file the path names, at bytes.
    struct Located {
        std::shared_ptr<const Mapping> mapping;
        const uint8_t* bytes = nullptr;
        // False when the archive cannot be mapped: the caller reads through a stream of its own instead.
        bool mapped = true;
    };
    // Opens the archive and checks that the entry's stored bytes lie inside it; the stream is left at no
    // particular position. Null for an entry whose recorded sizes are negative, too large or out of the file.
    FILE* OpenEntryStream(const LumoFileTableInfo& entry, int32_t& absoluteOffset) const;
    // The mapping is null when the entry's recorded place is damaged, the archive is gone or the entry does not lie
    // inside it. Looks at the path only when the change watch reported something since the last look, a member
    // found its pages gone, or there is no watch.
    Located Locate(const LumoFileTableInfo& entry);
    // Looks at the path again: a new mapping when it names another file, or the same file with another size.
    void Recheck();
    // (Re)creates the change watch: the archive's folder for names that come and go, the file itself for writes,
    // size and links. False when it could not watch both (every open then looks at the path until it can).
    bool Watch();
    // True when the watch reported nothing: a look at its ring in memory, or, without a ring, one short read of the
    // watch, which never waits.
    bool WatchIsQuiet();
    void CloseWatch();

    LumoFileTable* mTable;
    int32_t mDataBase;
    std::string mArchivePath;
    // Guards what follows. The mapping shows the file the path names as long as mKnown holds and the watch has
    // reported nothing since it was made.
    std::mutex mMutex;
    std::shared_ptr<const Mapping> mMapping;
    bool mKnown = false;
    bool mMappable = true;
    bool mCanWatch = true;
    int mWatch = -1;
    // The poll of the watch, where the kernel has rings (mCanRing until one could not be set up).
    std::unique_ptr<ChangeRing> mRing;
    bool mCanRing = true;
    // The forks counted when the watch was made (a child makes its own).
    unsigned mWatchGeneration = 0;
    // An inflate state reused (reset) member after member by whichever thread holds it.
    std::unique_ptr<Inflater> mInflater;
};

// Mounts the process-wide file table from the archive and, when the table belongs to an archive with data, installs
// a LumoFileTablePak over it as the process-wide opener. False when nothing could be mounted, when a table was
// already mounted, or when the table lists loose files only (it then stays mounted for its lookups).
bool MountPackFile(const std::string& archivePath, int32_t offset);

} // namespace Lumo
