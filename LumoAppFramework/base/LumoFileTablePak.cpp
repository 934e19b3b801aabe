#include "base/LumoFileTablePak.h"

#include "base/FileUtils.h"
#include "base/LumoFileTable.h"

#include <cerrno>
#include <climits>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

namespace Lumo {

namespace {

// Deflate cannot do better than 258 bytes for two bits, so a zlib stream never inflates to more than 1032 times
// its length; a recorded size beyond that is damage, and refusing it keeps a damaged table from making us
// allocate gigabytes for a few stored bytes.
constexpr int64_t kMaxInflateRatio = 1032;

// Stored entries up to this size are read whole at their offset; larger ones go through a stream of their own.
constexpr int32_t kDirectReadLimit = 64 << 10;

bool HasReadMode(const char* mode) {
    return std::strchr(mode, 'r') || std::strchr(mode, 'R');
}

} // namespace

LumoFileTablePak::LumoFileTablePak(LumoFileTable* table, const std::string& archivePath, int32_t dataBase)
    : mTable(table), mDataBase(dataBase), mArchivePath(archivePath) {}

LumoFileTablePak::~LumoFileTablePak() {
    if (mDescriptor >= 0)
        ::close(mDescriptor);
}

LumoFileTablePak::DirectRead LumoFileTablePak::ReadEntry(const LumoFileTableInfo& entry,
                                                         std::unique_ptr<uint8_t[]>& block) {
    if (entry.storedLength < 0 || entry.offset < 0)
        return DirectRead::kRefused;
    const int64_t start = static_cast<int64_t>(mDataBase) + entry.offset;
    if (mDataBase < 0 || start > INT32_MAX)
        return DirectRead::kRefused;
    // The path is looked at for every open, as opening it afresh would: a vanished archive gives nothing, a
    // replaced one is read from its new file.
    struct stat now;
    if (::stat(mArchivePath.c_str(), &now) != 0 || start + entry.storedLength > now.st_size)
        return DirectRead::kRefused;
    // Only an entry that lies inside the file gets its block: a damaged length never allocates more than the
    // archive holds.
    block.reset(new uint8_t[size_t(entry.storedLength) + 1]);
    std::lock_guard<std::mutex> lock(mMutex);
    if (mDescriptor < 0 || uint64_t(now.st_dev) != mDevice || uint64_t(now.st_ino) != mInode) {
        if (mDescriptor >= 0)
            ::close(mDescriptor);
        mDescriptor = ::open(mArchivePath.c_str(), O_RDONLY | O_CLOEXEC);
        struct stat held;
        if (mDescriptor < 0 || ::fstat(mDescriptor, &held) != 0) {
            if (mDescriptor >= 0)
                ::close(mDescriptor);
            mDescriptor = -1;
            return DirectRead::kShort;
        }
        mDevice = uint64_t(held.st_dev);
        mInode = uint64_t(held.st_ino);
    }
    int64_t done = 0;
    while (done < entry.storedLength) {
        const ssize_t n =
            ::pread(mDescriptor, block.get() + done, size_t(entry.storedLength - done), off_t(start + done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return DirectRead::kShort;
        done += n;
    }
    return DirectRead::kDone;
}

PFILE* LumoFileTablePak::OpenStoredStream(const LumoFileTableInfo& entry, const char* mode) {
    int32_t start = 0;
    FILE* stream = OpenEntryStream(entry, start);
    if (!stream)
        return nullptr;
    return StdioFilePiece::New(stream, start, entry.storedLength, mode);
}

PFILE* LumoFileTablePak::OpenStored(const LumoFileTableInfo& entry, const char* mode) {
    if (entry.storedLength < 0 || entry.storedLength > kDirectReadLimit)
        return OpenStoredStream(entry, mode);
    std::unique_ptr<uint8_t[]> block;
    switch (ReadEntry(entry, block)) {
    case DirectRead::kDone:
        return new MemFilePiece(block.release(), entry.storedLength, mode);
    case DirectRead::kRefused:
        return nullptr;
    case DirectRead::kShort:
        break;
    }
    return OpenStoredStream(entry, mode);
}

FILE* LumoFileTablePak::OpenEntryStream(const LumoFileTableInfo& entry, int32_t& absoluteOffset) const {
    if (entry.storedLength < 0 || entry.offset < 0)
        return nullptr;
    int64_t start = static_cast<int64_t>(mDataBase) + entry.offset;
    if (mDataBase < 0 || start > INT32_MAX)
        return nullptr;
    FILE* stream = std::fopen(mArchivePath.c_str(), "rb");
    if (!stream)
        return nullptr;
    struct stat info;
    if (::fstat(fileno(stream), &info) != 0 || start + entry.storedLength > info.st_size) {
        std::fclose(stream);
        return nullptr;
    }
    absoluteOffset = static_cast<int32_t>(start);
    return stream;
}

PFILE* LumoFileTablePak::FOpen(const char* path, const char* mode, bool archiveOnly) {
    if (!path || !mode)
        return nullptr;
    if (!HasReadMode(mode))
        return archiveOnly ? nullptr : StdioFile::New(path, mode);

    const LumoFileTableInfo* entry = mTable ? mTable->Find(path) : nullptr;
    if (entry && entry->present) {
        if (entry->unpackedSize != 0)
            return OpenCompressed(*entry, mode);
        return OpenStored(*entry, mode);
    }
    return archiveOnly ? nullptr : StdioFile::New(path, mode);
}

MemFile* LumoFileTablePak::OpenCompressed(const LumoFileTableInfo& entry, const char* mode) {
    if (entry.unpackedSize <= 0 || entry.storedLength <= 0 ||
        entry.unpackedSize > kMaxInflateRatio * entry.storedLength)
        return nullptr;
    std::unique_ptr<uint8_t[]> stored;
    if (ReadEntry(entry, stored) != DirectRead::kDone)
        return nullptr;

    std::unique_ptr<uint8_t[]> block(new uint8_t[static_cast<size_t>(entry.unpackedSize)]);
    uLongf inflated = static_cast<uLongf>(entry.unpackedSize);
    int result = ::uncompress(block.get(), &inflated, stored.get(), static_cast<uLong>(entry.storedLength));
    if (result != Z_OK || inflated != static_cast<uLongf>(entry.unpackedSize))
        return nullptr;
    return MemFile::New(block.release(), entry.unpackedSize, mode, true);
}

int32_t LumoFileTablePak::GetFileDate(const char* path) {
    if (!path)
        return 0;
    const LumoFileTableInfo* entry = mTable ? mTable->Find(path) : nullptr;
    if (entry && entry->present)
        return entry->fileTime != 0 ? entry->fileTime : 1;
    return GetFileTime(path);
}

bool LumoFileTablePak::FindFileLocation(const char* path, std::string& archivePath, int32_t& offset, int32_t& length) {
    if (!path)
        return false;
    const LumoFileTableInfo* entry = mTable ? mTable->Find(path) : nullptr;
    if (!entry || !entry->present)
        return false;
    int32_t start = 0;
    FILE* stream = OpenEntryStream(*entry, start);
    if (!stream)
        return false;
    std::fclose(stream);
    archivePath = mArchivePath;
    offset = start;
    length = entry->storedLength;
    return true;
}

bool MountPackFile(const std::string& archivePath, int32_t offset) {
    if (!MountFileTable(archivePath, offset))
        return false;
    LumoFileTable* table = GetFileTable();
    if (!table->IsPakMode())
        return false;
    // The table was read from inside the file, so offset + table length cannot pass the 32-bit file size.
    InstallPakInterface(new LumoFileTablePak(table, archivePath, offset + table->GetTableLength()));
    return true;
}

} // namespace Lumo
