// The packed archive's file table: a case-insensitive map from relative path to where an entry's bytes lie, read
// and written as a DataSync stream ("WXPK", version 2), and the one process-wide mounted table.
#pragma once

#include "base/StringUtils.h"

#include <cstdint>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace Lumo {

class DataSync;

// One entry. A new record has every field 0 (false).
class LumoFileTableInfo {
public:
    LumoFileTableInfo() = default;
    virtual ~LumoFileTableInfo();
    LumoFileTableInfo(const LumoFileTableInfo&) = default;
    LumoFileTableInfo& operator=(const LumoFileTableInfo&) = default;

    // Reads the three archive fields (file time, offset, stored length) only when the stream's mode word is 1.
    // Reading keeps the fields that the stream does not carry.
    void Sync(DataSync& sync);

    // 0: the stored bytes are the file; otherwise a zlib stream that inflates to this many bytes.
    int32_t unpackedSize = 0;
    // Seconds since 1970.
    int32_t fileTime = 0;
    // The entry's bytes are in this archive.
    bool present = false;
    // Pixels; 0 when not recorded. Stored in 16 bits.
    int32_t imageHeight = 0;
    // From the archive's data base (the first byte after the table).
    int32_t offset = 0;
    int32_t storedLength = 0;
    int32_t imageWidth = 0;
};

class LumoFileTable {
public:
    using EntryMap = std::map<std::string, LumoFileTableInfo, LessNoCase>;

    // The header alone: magic, table length, version, the pak-mode byte and the entry count.
    static constexpr int32_t kHeaderLength = 17;
    static constexpr int32_t kVersion = 2;

    explicit LumoFileTable(bool pakMode);
    virtual ~LumoFileTable();
    LumoFileTable(const LumoFileTable&) = delete;
    LumoFileTable& operator=(const LumoFileTable&) = delete;

    // Reads the table found at offset in the archive file. On any damage (a wrong magic or version, a table
    // length that is too small or points past the end of the file, a truncated table, an impossible entry count)
    // the table is left empty and the result is false.
    bool Load(const std::string& archivePath, int32_t offset);
    // Writes the table alone (the data area is the writer's business); false when the file could not be written.
    bool Save(const std::string& path, bool assignOffsets);
    // Save's bytes without the file: the table as it would be written, with its true length in the header.
    std::vector<uint8_t> SaveToBytes(bool assignOffsets);

    // The entry of the path without regard to case, or null; ".." in the path is normalised first.
    // Entries that are not present are found too.
    LumoFileTableInfo* Find(const std::string& path);
    const LumoFileTableInfo* Find(const std::string& path) const;
    // Some entry's path begins with the prefix, without regard to case.
    bool HasPathPrefix(const std::string& prefix) const;
    // Inserts or replaces; an existing entry keeps its first spelling.
    void SetEntry(const std::string& path, const LumoFileTableInfo& record);
    // Removes every entry; pak mode and table length stay.
    void Clear();
    // In map order, each entry's offset becomes the total stored length of the present entries before it.
    void AssignOffsets();

    void Sync(DataSync& sync);
    void SyncHeader(DataSync& sync);

    const EntryMap& GetEntries() const { return mEntries; }
    bool IsPakMode() const { return mPakMode; }
    int32_t GetTableLength() const { return mTableLength; }

private:
    EntryMap mEntries;
    bool mPakMode;
    int32_t mTableLength = 0;
};

// Folds "x/../" pairs: a/b/../c becomes a/c. A "/../" at position 0, or one after the first component of a
// relative path, stays (b/../c is left as it is).
std::string NormalizePackPath(const std::string& path);

// Reads length bytes at offset into bytes (resized, zero-filled). A fileSize of null, 0 or less is measured from the
// stream and handed back; a length of 0 or less means up to the end of the file. False when the range does not
// lie inside the file or cannot be read.
bool ReadFileRange(FILE* stream, std::vector<uint8_t>& bytes, int32_t length, int32_t offset, int32_t* fileSize);
bool ReadFileRange(const std::string& path, std::vector<uint8_t>& bytes, int32_t length, int32_t offset,
                   int32_t* fileSize);

// The process-wide table: null until MountFileTable succeeds.
LumoFileTable* GetFileTable();
// Creates a table (pak mode false), makes it the process-wide table and loads it. False without effect when a
// table is already mounted; on failure nothing stays mounted.
bool MountFileTable(const std::string& archivePath, int32_t offset);
// Deletes the process-wide table and resets the pointer (the application's shut-down; tests).
void DeleteFileTable();

} // namespace Lumo
