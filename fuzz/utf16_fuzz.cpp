// Harness for UTF-16 on its own: the input's byte pairs are 16-bit units. Served as a file behind either byte-order
// mark, the character source must give exactly those units, one by one (a lone last byte gives nothing), then the
// end. As a 16-bit text the units must survive the data stream's text form unchanged, and UTF-8 output decoded
// again must give them back up to the first unit UTF-8 text cannot carry.
#include "FuzzInputPak.h"
#include "base/DataReader.h"
#include "base/DataWriter.h"
#include "base/FileReader.h"
#include "base/UniString.h"
#include "base/Utf8.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// The character source over the units behind a byte-order mark, low byte first or high byte first.
void CheckFileUnits(const uint8_t* data, size_t size, const std::vector<uint32_t>& units, bool littleEndian) {
    std::vector<uint8_t> file = {uint8_t(littleEndian ? 0xFF : 0xFE), uint8_t(littleEndian ? 0xFE : 0xFF)};
    file.insert(file.end(), data, data + size);
    if (!littleEndian)
        for (size_t i = 2; i + 1 < file.size(); i += 2)
            std::swap(file[i], file[i + 1]);
    FuzzInputPak::Install().SetInput(file.data(), file.size());
    Lumo::FileReader reader;
    if (!reader.OpenFile("input"))
        std::abort();
    for (uint32_t unit : units)
        if (reader.GetChar() != int32_t(unit))
            std::abort();
    if (reader.GetChar() != -1)
        std::abort();
}

bool CarriedByUtf8(uint32_t unit) {
    return !(unit >= 0xD800 && unit <= 0xDFFF) && unit < 0xFFFE;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 16))
        return 0;
    std::vector<uint32_t> units;
    for (size_t i = 0; i + 1 < size; i += 2)
        units.push_back(uint32_t(data[i]) | uint32_t(data[i + 1]) << 8);

    CheckFileUnits(data, size, units, true);
    CheckFileUnits(data, size, units, false);

    Lumo::UniString text;
    for (uint32_t unit : units)
        text.PushBack(unit);
    if (text.Length() != int(units.size()))
        std::abort();
    const uint16_t* wide = text.WideData();
    for (size_t i = 0; i < units.size(); ++i)
        if (wide[i] != units[i])
            std::abort();
    if (wide[units.size()] != 0)
        std::abort();

    // The stream's text form holds at most 65534 units; the harness's inputs stay below that.
    Lumo::DataWriter writer;
    writer.OpenMemory(16);
    writer.WriteText(text);
    writer.FlushBits();
    Lumo::DataReader reader;
    reader.OpenMemory(writer.GetData(), writer.GetLength(), false);
    if (reader.ReadText().Compare(text) != 0 || reader.BytesLeft() != 0)
        std::abort();

    const std::string utf8 = "\xEF\xBB\xBF" + text.ToUtf8();
    const Lumo::UniString decoded = Lumo::DecodeUtf8Text(reinterpret_cast<const uint8_t*>(utf8.data()), utf8.size());
    size_t carried = 0;
    while (carried < units.size() && CarriedByUtf8(units[carried]))
        ++carried;
    if (decoded.Length() != int(carried))
        std::abort();
    for (size_t i = 0; i < carried; ++i)
        if (uint32_t(decoded.CharAt(int(i))) != units[i])
            std::abort();
    return 0;
}
