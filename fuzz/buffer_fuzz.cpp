// Harness for the bit buffer's own formats. The input is a list of writes (bit fields, bytes, flags, numbers,
// strings, UTF-8 texts, lines, blobs and raw bytes) that go into a buffer; reading them back in the same order
// must give every value written, and so must the buffer after a trip through its URL-safe text form. The same
// input is then read as a buffer of its own, by the same reads, which must stay inside its bytes.
#include "base/Buffer.h"
#include "base/UniString.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

using Lumo::Buffer;

namespace {

class Input {
public:
    Input(const uint8_t* data, size_t size) : mData(data), mSize(size) {}
    bool AtEnd() const { return mAt >= mSize; }
    uint8_t Byte() { return mAt < mSize ? mData[mAt++] : 0; }
    uint32_t Long() {
        uint32_t value = 0;
        for (int i = 0; i < 4; ++i)
            value |= uint32_t(Byte()) << (8 * i);
        return value;
    }
    std::vector<uint8_t> Bytes(size_t n) {
        std::vector<uint8_t> bytes;
        while (bytes.size() < n && mAt < mSize)
            bytes.push_back(mData[mAt++]);
        return bytes;
    }

private:
    const uint8_t* mData;
    size_t mSize;
    size_t mAt = 0;
};

enum Kind { kBits, kByte, kBool, kShort, kLong, kString, kText, kLine, kBlob, kRaw, kKinds };

// One value written, kept to be compared with what is read back.
struct Written {
    Kind kind;
    int bits = 0;
    uint32_t number = 0;
    std::string text;
    Lumo::UniString units;
    std::vector<uint8_t> bytes;
};

// Units that UTF-8 text in a buffer can carry: the surrogates and 0xFFFE/0xFFFF are refused when read, so
// they are moved out of the way.
uint32_t CarriedUnit(uint32_t unit) {
    return (unit >= 0xD800 && unit <= 0xDFFF) || unit >= 0xFFFE ? unit ^ 0x8000 : unit;
}

Written WriteOne(Input& in, Buffer& buffer) {
    Written w;
    w.kind = static_cast<Kind>(in.Byte() % kKinds);
    switch (w.kind) {
    case kBits:
        w.bits = 1 + in.Byte() % 32;
        w.number = in.Long();
        buffer.WriteBits(w.number, w.bits);
        if (w.bits < 32)
            w.number &= (1u << w.bits) - 1;
        break;
    case kByte:
        w.number = in.Byte();
        buffer.WriteByte(uint8_t(w.number));
        break;
    case kBool:
        w.number = in.Byte() & 1;
        buffer.WriteBool(w.number != 0);
        break;
    case kShort:
        w.number = in.Byte();
        w.number |= uint32_t(in.Byte()) << 8;
        buffer.WriteShort(int16_t(w.number));
        break;
    case kLong:
        w.number = in.Long();
        buffer.WriteLong(int32_t(w.number));
        break;
    case kString: {
        std::vector<uint8_t> bytes = in.Bytes(in.Byte());
        w.text.assign(bytes.begin(), bytes.end());
        buffer.WriteString(w.text);
        break;
    }
    case kText: {
        const int count = in.Byte();
        for (int i = 0; i < count; ++i) {
            const uint32_t low = in.Byte();
            w.units.PushBack(CarriedUnit(low | uint32_t(in.Byte()) << 8));
        }
        buffer.WriteUtf8Text(w.units);
        break;
    }
    case kLine: {
        // A line ends at a line feed or a zero byte, and its carriage returns are dropped when read.
        for (uint8_t b : in.Bytes(in.Byte()))
            w.text.push_back(b == '\n' || b == '\r' || b == 0 ? 'x' : char(b));
        buffer.WriteLine(w.text);
        break;
    }
    case kBlob:
        w.bytes = in.Bytes(in.Byte());
        buffer.WriteBlob(w.bytes);
        break;
    case kRaw:
    case kKinds:
        w.bytes = in.Bytes(in.Byte() % 16);
        buffer.WriteBytes(w.bytes.data(), int32_t(w.bytes.size()));
        break;
    }
    return w;
}

bool ReadsBack(Buffer& buffer, const Written& w) {
    switch (w.kind) {
    case kBits:
        return uint32_t(buffer.ReadBits(w.bits, false)) == w.number;
    case kByte:
        return buffer.ReadByte() == w.number;
    case kBool:
        return buffer.ReadBool() == (w.number != 0);
    case kShort:
        return uint16_t(buffer.ReadShort()) == w.number;
    case kLong:
        return uint32_t(buffer.ReadLong()) == w.number;
    case kString:
        return buffer.ReadString() == w.text;
    case kText:
        return buffer.ReadUtf8Text().Compare(w.units) == 0;
    case kLine:
        return buffer.ReadLine() == w.text;
    case kBlob: {
        std::vector<uint8_t> bytes;
        buffer.ReadBlob(bytes);
        return bytes == w.bytes;
    }
    case kRaw:
    case kKinds: {
        std::vector<uint8_t> bytes(w.bytes.size());
        buffer.ReadBytes(bytes.data(), int32_t(bytes.size()));
        return bytes == w.bytes;
    }
    }
    return false;
}

// Reads of every kind over bytes that were never written as such: nothing may read outside the buffer.
void ReadAnything(Input& in, Buffer& buffer) {
    while (!in.AtEnd()) {
        switch (in.Byte() % kKinds) {
        case kBits: {
            const int bits = in.Byte() % 40;
            buffer.ReadBits(bits, (in.Byte() & 1) != 0);
            break;
        }
        case kByte:
            buffer.ReadByte();
            break;
        case kBool:
            buffer.ReadBool();
            break;
        case kShort:
            buffer.ReadShort();
            break;
        case kLong:
            buffer.ReadLong();
            break;
        case kString:
            buffer.ReadString();
            break;
        case kText:
            buffer.ReadUtf8Text();
            break;
        case kLine:
            buffer.ReadLine();
            break;
        case kBlob: {
            std::vector<uint8_t> bytes;
            buffer.ReadBlob(bytes);
            break;
        }
        default: {
            uint8_t bytes[16];
            buffer.ReadBytes(bytes, in.Byte() % 16);
            break;
        }
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 16))
        return 0;
    Buffer buffer;
    std::vector<Written> written;
    Input in(data, size);
    while (!in.AtEnd())
        written.push_back(WriteOne(in, buffer));

    for (const Written& w : written)
        if (!ReadsBack(buffer, w))
            std::abort();
    if (buffer.ReadPos() > buffer.BitLength())
        std::abort();

    Buffer copy;
    copy.FromUrlSafeText(buffer.ToUrlSafeText());
    if (copy.BitLength() != buffer.WritePos())
        std::abort();
    for (const Written& w : written)
        if (!ReadsBack(copy, w))
            std::abort();

    Buffer raw;
    raw.Assign(data, int32_t(size));
    Input reads(data, size);
    ReadAnything(reads, raw);
    (void)raw.DecodeUtf8();
    (void)raw.Crc32(0);
    (void)raw.ComputeSignature();
    Buffer fromText;
    fromText.FromUrlSafeText(std::string(reinterpret_cast<const char*>(data), size));
    (void)fromText.ToUrlSafeText();
    return 0;
}
