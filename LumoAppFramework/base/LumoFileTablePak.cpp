#include "base/LumoFileTablePak.h"

#include "base/FileUtils.h"
#include "base/LumoFileTable.h"

#include <climits>
#include <cstring>
#include <memory>
#include <sys/stat.h>
#include <zlib.h>

namespace Lumo {

namespace {

// Deflate cannot do better than 258 bytes for two bits, so a zlib stream never inflates to more than 1032 times
// its length; a recorded size beyond that is damage, and refusing it keeps a damaged table from making us
// allocate gigabytes for a few stored bytes.
constexpr int64_t kMaxInflateRatio = 1032;

bool HasReadMode(const char* mode) {
    return std::strchr(mode, 'r') || std::strchr(mode, 'R');
}

} // namespace

LumoFileTablePak::LumoFileTablePak(LumoFileTable* table, const std::string& archivePath, int32_t dataBase)
    : mTable(table), mDataBase(dataBase), mArchivePath(archivePath) {}

LumoFileTablePak::~LumoFileTablePak() = default;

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
        int32_t start = 0;
        FILE* stream = OpenEntryStream(*entry, start);
        if (!stream)
            return nullptr;
        return StdioFilePiece::New(stream, start, entry->storedLength, mode);
    }
    return archiveOnly ? nullptr : StdioFile::New(path, mode);
}

MemFile* LumoFileTablePak::OpenCompressed(const LumoFileTableInfo& entry, const char* mode) {
    if (entry.unpackedSize <= 0 || entry.storedLength <= 0 ||
        entry.unpackedSize > kMaxInflateRatio * entry.storedLength)
        return nullptr;
    int32_t start = 0;
    FILE* stream = OpenEntryStream(entry, start);
    if (!stream)
        return nullptr;
    std::unique_ptr<PFILE> piece(StdioFilePiece::New(stream, start, entry.storedLength, "rb"));
    if (!piece)
        return nullptr;
    std::unique_ptr<uint8_t[]> stored(new uint8_t[static_cast<size_t>(entry.storedLength)]);
    int32_t read = piece->Read(stored.get(), 1, entry.storedLength);
    piece.reset();
    if (read < entry.storedLength)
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
