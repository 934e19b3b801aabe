// Builds a whole packed archive ("WXPK" table followed by the entries' stored bytes) from named files: the
// writing side that the framework itself never needs.
#pragma once

#include "base/LumoFileTable.h"
#include "base/StringUtils.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace Wxpak {

enum class Compression {
    Auto,     // compress when that saves space, except formats that are compressed already
    Store,    // every entry stored
    Compress, // every non-empty entry compressed
};

// Entry times are this base (2010-01-01) plus a hash of the entry's bytes below 2^28, so the same input always
// gives the same archive, and a changed file gets another time (caches keyed on file times notice it).
constexpr int32_t kFileTimeBase = 1262304000;
constexpr int32_t kFileTimeSpan = 1 << 28;
int32_t EntryFileTime(const std::vector<uint8_t>& bytes);

// A relative path with '/' separators that names a file inside a folder and nothing else: not empty, at most
// 65535 bytes, no leading '/', no empty, "." or ".." component, no '\\' and no zero byte.
bool IsSafeEntryName(const std::string& name);

// Whether Auto mode leaves an entry stored because of its extension (PNG, JPEG, GIF, Ogg, MP3 and archives).
bool IsCompressedFormat(const std::string& name);

class ArchiveWriter {
public:
    explicit ArchiveWriter(Compression compression);

    // False (with the reason in error) for an unsafe name, a name that equals an earlier one without regard to
    // case, or a file too large for the table's 32-bit sizes.
    bool Add(const std::string& name, const std::vector<uint8_t>& bytes, std::string& error);
    // The whole archive; false when its data area would not fit 32-bit offsets.
    bool Build(std::vector<uint8_t>& archive, std::string& error);
    // Builds and writes the archive atomically (an old file stays as it was when anything fails).
    bool Write(const std::string& path, std::string& error);

    const Lumo::LumoFileTable& GetTable() const { return mTable; }

private:
    Compression mCompression;
    Lumo::LumoFileTable mTable{true};
    std::map<std::string, std::vector<uint8_t>, Lumo::LessNoCase> mStored;
};

} // namespace Wxpak
