/*
 * Reads and writes the archive's file table as a DataSync stream and holds the one process-wide
 * mounted table. Load reads the header first to learn the table length, then rereads that many
 * bytes from the same offset and syncs the whole table. On any damage it clears the table and
 * returns false. SaveToBytes syncs everything once to measure it, then rewrites the header with
 * the measured length. Each entry's archive fields travel only when Sync has set the stream mode
 * to 1, which it does from the pak-mode flag.
 */
#include "base/LumoFileTable.h"

#include "base/DataReader.h"
#include "base/DataSync.h"
#include "base/DataWriter.h"
#include "base/FileUtils.h"
#include "base/KivException.h"

#include <climits>
#include <memory>

namespace Lumo {

namespace {

// Set and cleared only by MountFileTable and DeleteFileTable; null while nothing is mounted.
LumoFileTable* gFileTable = nullptr;

const char kMagic[] = "WXPK";
// The shortest entry: a name length of 0 and the flag byte.
constexpr int32_t kMinEntryBytes = 3;

// Lets unique_ptr close the stream on every return, including when a KivException leaves the try
// block in Load.
struct StreamCloser {
    void operator()(FILE* stream) const { std::fclose(stream); }
};

} // namespace

LumoFileTableInfo::~LumoFileTableInfo() = default;

// The presence bits come before the values, so a zero field costs no bytes. Width 640 with height
// 0 writes the bits true, false and then only one short. On reading, the bits read decide which
// values follow.
void LumoFileTableInfo::Sync(DataSync& sync) {
    bool hasWidth = imageWidth != 0;
    bool hasHeight = imageHeight != 0;
    bool hasUnpackedSize = unpackedSize != 0;
    sync.SyncBool(hasWidth);
    sync.SyncBool(hasHeight);
    sync.SyncBool(hasUnpackedSize);
    sync.SyncBool(present);
    sync.FlushBits();
    if (hasWidth)
        sync.SyncShort(imageWidth);
    if (hasHeight)
        sync.SyncShort(imageHeight);
    if (hasUnpackedSize)
        sync.SyncLong(unpackedSize);
    // Mode 1 is set by LumoFileTable::Sync only when the table is in pak mode.
    if (sync.GetMode() == 1 && present) {
        sync.SyncLong(fileTime);
        sync.SyncLong(offset);
        sync.SyncLong(storedLength);
    }
}

LumoFileTable::LumoFileTable(bool pakMode) : mPakMode(pakMode) {}

LumoFileTable::~LumoFileTable() = default;

bool LumoFileTable::Load(const std::string& archivePath, int32_t offset) {
    Clear();
    std::unique_ptr<FILE, StreamCloser> stream(std::fopen(archivePath.c_str(), "rb"));
    if (!stream)
        return false;
    std::vector<uint8_t> bytes;
    int32_t fileSize = 0;
    // Eight bytes cover the magic and the 32-bit table length. fileSize is measured here and
    // reused by the second read.
    if (!ReadFileRange(stream.get(), bytes, 8, offset, &fileSize))
        return false;
    try {
        DataSync header;
        header.OpenRead(bytes);
        SyncHeader(header);
        // A length that does not even cover the header would put the data area inside the table (or before it);
        // such a table is damaged, not "up to the end of the file".
        if (mTableLength < kHeaderLength)
            throw KivException("Invalid FileTable length.");
        // The reread starts at the same offset because Sync parses the header again before the
        // version.
        if (!ReadFileRange(stream.get(), bytes, mTableLength, offset, &fileSize)) {
            Clear();
            return false;
        }
        DataSync table;
        table.OpenRead(bytes);
        Sync(table);
    } catch (const KivException&) {
        Clear();
        return false;
    }
    return true;
}

std::vector<uint8_t> LumoFileTable::SaveToBytes(bool assignOffsets) {
    if (mPakMode && assignOffsets)
        AssignOffsets();
    DataSync sync;
    sync.OpenWrite(1024);
    Sync(sync);
    DataWriter* writer = sync.GetWriter();
    // The first Sync wrote the header with a stale length. Recording the real length, rewinding to
    // 0 and syncing the header again puts the true length at the start; restoring the length keeps
    // the whole table.
    mTableLength = writer->GetLength();
    writer->SetLength(0);
    SyncHeader(sync);
    writer->SetLength(mTableLength);
    return std::vector<uint8_t>(writer->GetData(), writer->GetData() + mTableLength);
}

bool LumoFileTable::Save(const std::string& path, bool assignOffsets) {
    std::vector<uint8_t> bytes = SaveToBytes(assignOffsets);
    return WriteBytesToFile(path, bytes.data(), static_cast<int32_t>(bytes.size()));
}

LumoFileTableInfo* LumoFileTable::Find(const std::string& path) {
    // Only paths containing ".." pay for normalising; others are looked up as given.
    auto found = mEntries.find(path.find("..") != std::string::npos ? NormalizePackPath(path) : path);
    return found == mEntries.end() ? nullptr : &found->second;
}

const LumoFileTableInfo* LumoFileTable::Find(const std::string& path) const {
    return const_cast<LumoFileTable*>(this)->Find(path);
}

bool LumoFileTable::HasPathPrefix(const std::string& prefix) const {
    // In the map's case-insensitive order, any key that starts with prefix sorts at or after
    // prefix. So lower_bound finds one if any exists.
    auto first = mEntries.lower_bound(prefix);
    return first != mEntries.end() && StartsWithNoCase(first->first, prefix, 10000000);
}

void LumoFileTable::SetEntry(const std::string& path, const LumoFileTableInfo& record) {
    mEntries[path] = record;
}

void LumoFileTable::Clear() {
    mEntries.clear();
}

// With a (present, 100 bytes), b (absent, 50) and c (present, 30), the offsets become 0, 100 and
// 100.
void LumoFileTable::AssignOffsets() {
    // Offsets are 32-bit in the file; whoever builds an archive keeps its data area below 2 GiB.
    uint32_t total = 0;
    for (auto& entry : mEntries) {
        entry.second.offset = static_cast<int32_t>(total);
        if (entry.second.present)
            total += static_cast<uint32_t>(entry.second.storedLength);
    }
}

void LumoFileTable::SyncHeader(DataSync& sync) {
    if (!sync.SyncTag(kMagic))
        throw KivException("Missing WXPK Magic.");
    sync.SyncLong(mTableLength);
}

void LumoFileTable::Sync(DataSync& sync) {
    SyncHeader(sync);
    if (!sync.SyncVersion(kVersion, -1, -1))
        throw KivException("Invalid FileTable version.");
    sync.SyncBool(mPakMode);
    sync.FlushBits();
    // Entries read this mode to know whether the archive fields follow.
    sync.SetMode(mPakMode ? 1 : 0);

    if (sync.IsWriting()) {
        int32_t count = static_cast<int32_t>(mEntries.size());
        sync.SyncLong(count);
        for (auto& entry : mEntries) {
            std::string name = entry.first;
            sync.SyncString(name);
            entry.second.Sync(sync);
        }
        return;
    }

    int32_t count = 0;
    sync.SyncLong(count);
    if (count <= 0)
        return;
    // Each entry takes at least kMinEntryBytes, so 30 bytes left allow at most 10 entries. A
    // larger count is rejected before any entry is created.
    if (count > sync.GetReader()->BytesLeft() / kMinEntryBytes)
        throw KivException("DataReader: attempt to read past end.");
    for (int32_t i = 0; i < count; ++i) {
        std::string name;
        sync.SyncString(name);
        mEntries[name].Sync(sync);
    }
}

// Trace "a/b/../c": up is 3 and the slash is at 1, so the erase removes 5 characters from 2,
// giving "a/c". In "b/../c" there is no earlier slash, so it stays.
std::string NormalizePackPath(const std::string& path) {
    std::string result = path;
    for (;;) {
        size_t up = result.find("/../");
        if (up == std::string::npos || up == 0)
            break;
        size_t slash = result.rfind('/', up - 1);
        if (slash == std::string::npos)
            break;
        result.erase(slash + 1, up + 4 - (slash + 1));
    }
    return result;
}

bool ReadFileRange(FILE* stream, std::vector<uint8_t>& bytes, int32_t length, int32_t offset, int32_t* fileSize) {
    if (!stream)
        return false;
    int32_t size = fileSize ? *fileSize : 0;
    if (size <= 0) {
        if (std::fseek(stream, 0, SEEK_END) != 0)
            return false;
        long end = std::ftell(stream);
        if (end < 0)
            return false;
        // Sizes are clamped to INT32_MAX so they fit the 32-bit offsets.
        size = end > INT32_MAX ? INT32_MAX : static_cast<int32_t>(end);
        if (fileSize)
            *fileSize = size;
    }
    // The 64-bit sum keeps offset plus wanted from overflowing before the bounds check.
    int64_t wanted = length > 0 ? length : static_cast<int64_t>(size) - offset;
    if (offset < 0 || wanted < 0 || static_cast<int64_t>(offset) + wanted > size)
        return false;
    bytes.assign(static_cast<size_t>(wanted), 0);
    if (wanted == 0)
        return true;
    if (std::fseek(stream, offset, SEEK_SET) != 0)
        return false;
    // A file that shrank since it was measured gives fewer bytes; that is a failure, not a zero-filled range.
    return std::fread(bytes.data(), 1, bytes.size(), stream) == bytes.size();
}

bool ReadFileRange(const std::string& path, std::vector<uint8_t>& bytes, int32_t length, int32_t offset,
                   int32_t* fileSize) {
    std::unique_ptr<FILE, StreamCloser> stream(std::fopen(path.c_str(), "rb"));
    return stream && ReadFileRange(stream.get(), bytes, length, offset, fileSize);
}

LumoFileTable* GetFileTable() {
    return gFileTable;
}

bool MountFileTable(const std::string& archivePath, int32_t offset) {
    if (gFileTable)
        return false;
    gFileTable = new LumoFileTable(false);
    bool loaded = false;
    try {
        loaded = gFileTable->Load(archivePath, offset);
    } catch (...) {
        DeleteFileTable();
        throw;
    }
    if (!loaded)
        DeleteFileTable();
    return loaded;
}

void DeleteFileTable() {
    delete gFileTable;
    gFileTable = nullptr;
}

} // namespace Lumo
