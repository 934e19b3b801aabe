// The archive opener over the mounted file table: PFileOpen reads archive members from the packed archive
// (stored ones through a window on the file, compressed ones inflated into memory) and everything else from disk.
#pragma once

#include "base/PFile.h"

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

    // Opens a present stored entry: read at its offset through the archive descriptor the opener keeps (reopened
    // when the path names another file than the one it holds) into a MemFilePiece, for entries up to 64 KiB
    // (larger ones read faster straight into their reader's buffer); larger ones, and any whose bytes cannot all be
    // read that way, through OpenStoredStream. Null where OpenStoredStream gives null: the archive is gone or the entry
    // lies outside it.
    PFILE* OpenStored(const LumoFileTableInfo& entry, const char* mode);
    // The straightforward route: a stream of its own on the archive, windowed to the entry (StdioFilePiece).
    PFILE* OpenStoredStream(const LumoFileTableInfo& entry, const char* mode);

    // Inflates a compressed entry into a memory file (the text form for a mode without 'b'); null when the
    // stored bytes are short, damaged, or inflate to another length than recorded.
    MemFile* OpenCompressed(const LumoFileTableInfo& entry, const char* mode);

    const std::string& GetArchivePath() const { return mArchivePath; }
    int32_t GetDataBase() const { return mDataBase; }

private:
    // Opens the archive and checks that the entry's stored bytes lie inside it; the stream is left at no
    // particular position. Null for an entry whose recorded sizes are negative, too large or out of the file.
    FILE* OpenEntryStream(const LumoFileTableInfo& entry, int32_t& absoluteOffset) const;
    // Reads the entry's stored bytes through the kept descriptor into block, which it allocates (storedLength
    // bytes and one more) only once the checks of OpenEntryStream have passed.
    enum class DirectRead { kDone, kRefused, kShort };
    DirectRead ReadEntry(const LumoFileTableInfo& entry, std::unique_ptr<uint8_t[]>& block);

    LumoFileTable* mTable;
    int32_t mDataBase;
    std::string mArchivePath;
    // The archive file held open for reads at offsets, and the device and inode it was opened on; guarded by
    // mMutex, which each read holds so that a reopen never closes a descriptor in use.
    std::mutex mMutex;
    int mDescriptor = -1;
    uint64_t mDevice = 0;
    uint64_t mInode = 0;
};

// Mounts the process-wide file table from the archive and, when the table belongs to an archive with data, installs
// a LumoFileTablePak over it as the process-wide opener. False when nothing could be mounted, when a table was
// already mounted, or when the table lists loose files only (it then stays mounted for its lookups).
bool MountPackFile(const std::string& archivePath, int32_t offset);

} // namespace Lumo
