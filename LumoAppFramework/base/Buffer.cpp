/*
 * Keeps a byte vector read and written as a stream of bits, least significant bit first within
 * each byte, with independent read and write bit cursors. Every multi-byte value goes through
 * WriteByte/ReadByte, so numbers are little-endian at any bit offset. mBitLength records the
 * furthest bit written or assigned and bounds the byte length. Reads past the stored bytes yield
 * zeros or shorter results. The class also converts to and from a text of 6-bit characters and
 * computes a CRC-32 and a data signature.
 */
#include "base/Buffer.h"

#include "base/Md5.h"
#include "base/UniString.h"
#include "base/Utf8.h"

#include <cstdio>
#include <cstring>
#include <limits>

namespace Lumo {

namespace {
// 64 characters, one for each 6-bit group in ToUrlSafeText and FromUrlSafeText.
const char kUrlSafeAlphabet[] = ".-0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";

// Positions count bits in 32 bits, so a buffer holds at most this many bytes.
constexpr int64_t kMaxBytes = std::numeric_limits<int32_t>::max() / 8;
// Lengths read back as signed 16-bit values; longer strings and texts are cut so the rest stays readable.
constexpr size_t kMaxStringBytes = 32767;
constexpr int kMaxTextUnits = 32767;

// Any character that is not a hex digit counts as 0.
int HexDigit(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return 0;
}
} // namespace

void Buffer::Clear() {
    mBytes.clear();
    mBitLength = 0;
    mReadPos = 0;
    mWritePos = 0;
}

// A null pointer or a negative count gives an empty buffer.
void Buffer::Assign(const void* bytes, int32_t n) {
    if (bytes == nullptr || n < 0) {
        n = 0;
    }
    if (n > kMaxBytes) {
        n = static_cast<int32_t>(kMaxBytes);
    }
    const uint8_t* p = static_cast<const uint8_t*>(bytes);
    mBytes.assign(p, p + n);
    mBitLength = 8 * n;
}

void Buffer::AssignVector(const std::vector<uint8_t>& bytes) {
    // Capped before the cast, so a vector over the int32 range cannot wrap to a negative count.
    Assign(bytes.data(), static_cast<int32_t>(bytes.size() < size_t(kMaxBytes) ? bytes.size() : size_t(kMaxBytes)));
}

void Buffer::StartByte(int32_t index) {
    if (size_t(index) >= mBytes.size()) {
        mBytes.resize(size_t(index) + 1, 0);
    } else {
        // Zeroing an existing byte matters because WriteBits only ORs bits in, so old bits there
        // would otherwise survive.
        mBytes[size_t(index)] = 0;
    }
}

// The bit length only ever grows to cover the furthest bit written.
void Buffer::AdvanceWrite(int bits) {
    mWritePos += bits;
    if (mWritePos > mBitLength) {
        mBitLength = mWritePos;
    }
}

// Least significant bit first: WriteBits(5, 3) at position 0 makes byte 0 equal 0b101. Bits at
// index 32 and beyond are written as zero.
void Buffer::WriteBits(uint32_t value, int n) {
    for (int i = 0; i < n; ++i) {
        if (mWritePos % 8 == 0) {
            StartByte(mWritePos / 8);
        }
        if (i < 32 && (value >> i & 1) != 0) {
            mBytes[size_t(mWritePos / 8)] |= uint8_t(1u << (mWritePos % 8));
        }
        AdvanceWrite(1);
    }
}

void Buffer::WriteByte(uint8_t value) {
    int32_t index = mWritePos / 8;
    int shift = mWritePos % 8;
    // At a non-zero shift the byte straddles two: with shift 3 and value 0xFF, the current byte
    // gains 0xF8 and the next becomes 0x07.
    if (shift == 0) {
        StartByte(index);
        mBytes[size_t(index)] = value;
    } else {
        mBytes[size_t(index)] |= uint8_t(value << shift);
        StartByte(index + 1);
        mBytes[size_t(index) + 1] = uint8_t(value >> (8 - shift));
    }
    AdvanceWrite(8);
}

void Buffer::WriteBool(bool value) {
    WriteByte(value ? 1 : 0);
}

void Buffer::WriteShort(int16_t value) {
    uint16_t v = static_cast<uint16_t>(value);
    WriteByte(uint8_t(v));
    WriteByte(uint8_t(v >> 8));
}

void Buffer::WriteLong(int32_t value) {
    uint32_t v = static_cast<uint32_t>(value);
    for (int i = 0; i < 4; ++i) {
        WriteByte(uint8_t(v >> (8 * i)));
    }
}

// Unlike texts, strings are not aligned to a byte first; the length is counted in bytes.
void Buffer::WriteString(const std::string& value) {
    size_t n = value.size() < kMaxStringBytes ? value.size() : kMaxStringBytes;
    WriteShort(static_cast<int16_t>(n));
    WriteBytes(value.data(), static_cast<int32_t>(n));
}

void Buffer::WriteUtf8Text(const UniString& text) {
    // Aligns to a byte boundary. The skipped bits are never set, and the next WriteByte starts a
    // fresh zero byte.
    if (mWritePos % 8 != 0) {
        AdvanceWrite(8 - mWritePos % 8);
    }
    int count = text.Length() < kMaxTextUnits ? text.Length() : kMaxTextUnits;
    // The length counts characters, not bytes; the reader decodes that many characters.
    WriteShort(static_cast<int16_t>(count));
    std::string utf8;
    for (int i = 0; i < count; ++i) {
        AppendUtf8(utf8, static_cast<uint32_t>(text.CharAt(i)));
    }
    WriteBytes(utf8.data(), static_cast<int32_t>(utf8.size()));
}

void Buffer::WriteLine(const std::string& line) {
    WriteBytes(line.data(), static_cast<int32_t>(line.size()));
    WriteByte('\r');
    WriteByte('\n');
}

void Buffer::WriteBytes(const void* bytes, int32_t n) {
    const uint8_t* p = static_cast<const uint8_t*>(bytes);
    for (int32_t i = 0; i < n; ++i) {
        WriteByte(p[i]);
    }
}

void Buffer::WriteBlob(const std::vector<uint8_t>& bytes) {
    WriteLong(static_cast<int32_t>(bytes.size()));
    WriteBytes(bytes.data(), static_cast<int32_t>(bytes.size()));
}

// Reading stops at the end of the vector, so missing bits are zero. Sign extension copies the last
// bit read: bits 1,0,1 with n = 3 give 0xFFFFFFFD, that is -3.
int32_t Buffer::ReadBits(int n, bool signExtend) {
    uint32_t value = 0;
    int lastBit = 0;
    int64_t available = 8 * int64_t(mBytes.size());
    for (int i = 0; i < n && mReadPos < available; ++i) {
        lastBit = mBytes[size_t(mReadPos / 8)] >> (mReadPos % 8) & 1;
        if (i < 32) {
            value |= uint32_t(lastBit) << i;
        }
        ++mReadPos;
    }
    if (signExtend && lastBit != 0 && n < 32) {
        value |= ~0u << n;
    }
    return static_cast<int32_t>(value);
}

uint8_t Buffer::ReadByte() {
    int shift = mReadPos % 8;
    // An unaligned byte needs the next byte as well. When the bytes run out, 0 is returned and the
    // position does not move.
    if (BytesFromReadPos() < (shift == 0 ? 1 : 2)) {
        return 0;
    }
    size_t index = size_t(mReadPos / 8);
    uint8_t value = shift == 0 ? mBytes[index] : uint8_t(mBytes[index] >> shift | mBytes[index + 1] << (8 - shift));
    mReadPos += 8;
    return value;
}

bool Buffer::ReadBool() {
    return ReadByte() != 0;
}

int16_t Buffer::ReadShort() {
    uint16_t low = ReadByte();
    uint16_t high = ReadByte();
    return static_cast<int16_t>(low | high << 8);
}

int32_t Buffer::ReadLong() {
    uint32_t value = 0;
    for (int i = 0; i < 4; ++i) {
        value |= uint32_t(ReadByte()) << (8 * i);
    }
    return static_cast<int32_t>(value);
}

std::string Buffer::ReadString() {
    int16_t length = ReadShort();
    std::string value;
    // A stored length of 32768 or more reads back negative and gives an empty string.
    if (length <= 0) {
        return value;
    }
    // A length beyond the data reads what is there, so a damaged length allocates nothing beyond the buffer.
    int64_t n = BytesFromReadPos() - (mReadPos % 8 != 0 ? 1 : 0);
    if (n > length) {
        n = length;
    }
    value.resize(size_t(n > 0 ? n : 0));
    ReadBytes(&value[0], static_cast<int32_t>(value.size()));
    return value;
}

UniString Buffer::ReadUtf8Text() {
    if (mReadPos % 8 != 0) {
        mReadPos += 8 - mReadPos % 8;
    }
    // The count is read unsigned, so 0x8000 and above are counted as over the cap and yield an
    // empty text.
    uint32_t count = uint16_t(ReadShort());
    UniString text;
    // Decoding is bounded by both the byte length and the vector.
    int64_t end = ByteLength() < int64_t(mBytes.size()) ? ByteLength() : int64_t(mBytes.size());
    int64_t start = mReadPos / 8;
    if (count == 0 || count > uint32_t(kMaxTextUnits) || start >= end) {
        return text;
    }
    const uint8_t* cursor = mBytes.data() + start;
    const uint8_t* last = mBytes.data() + end;
    for (uint32_t i = 0; i < count && cursor < last; ++i) {
        uint16_t unit = 0;
        if (DecodeUtf8Char(static_cast<int>(last - cursor), cursor, unit) == 0) {
            break;
        }
        text.PushBack(uint32_t(unit));
    }
    // The read position moves to the byte where decoding stopped, which may come before count
    // characters are decoded.
    mReadPos = static_cast<int32_t>(8 * (cursor - mBytes.data()));
    return text;
}

std::string Buffer::ReadLine() {
    std::string line;
    while (BytesFromReadPos() >= (mReadPos % 8 == 0 ? 1 : 2)) {
        uint8_t c = ReadByte();
        // A line ends at LF, at NUL or at the end of the data; CR bytes are dropped wherever they
        // appear.
        if (c == '\n' || c == 0) {
            break;
        }
        if (c != '\r') {
            line.push_back(static_cast<char>(c));
        }
    }
    return line;
}

void Buffer::ReadBytes(void* destination, int32_t n) {
    uint8_t* p = static_cast<uint8_t*>(destination);
    for (int32_t i = 0; i < n; ++i) {
        p[i] = ReadByte();
    }
}

void Buffer::ReadBlob(std::vector<uint8_t>& bytes) {
    int32_t length = ReadLong();
    // As for strings: a damaged length reads only the bytes that are there.
    int64_t n = BytesFromReadPos() - (mReadPos % 8 != 0 ? 1 : 0);
    // A negative length gives an empty vector.
    if (n > length) {
        n = length;
    }
    bytes.assign(size_t(n > 0 ? n : 0), 0);
    ReadBytes(bytes.data(), static_cast<int32_t>(bytes.size()));
}

UniString Buffer::DecodeUtf8() const {
    size_t n = size_t(ByteLength()) < mBytes.size() ? size_t(ByteLength()) : mBytes.size();
    return DecodeUtf8Text(mBytes.data(), n);
}

// Eight hex digits of the write position in bits, then one character per 6 bits. For 20 bits that
// is (20 + 5) / 6 = 4 characters, the last holding 4 data bits and 2 zero bits.
std::string Buffer::ToUrlSafeText() {
    char head[9];
    std::snprintf(head, sizeof head, "%08X", static_cast<unsigned>(mWritePos));
    std::string text(head);
    int32_t saved = mReadPos;
    mReadPos = 0;
    for (int64_t i = 0; i < (int64_t(mWritePos) + 5) / 6; ++i) {
        // ReadBits gives at most 6 bits here, so the index stays within the 64 characters.
        text.push_back(kUrlSafeAlphabet[ReadBits(6, false)]);
    }
    // The caller's read position is restored; only this conversion moved it.
    mReadPos = saved;
    return text;
}

void Buffer::FromUrlSafeText(const std::string& text) {
    Clear();
    if (text.size() < 8) {
        return;
    }
    // The eight hex digits give the bit count to rebuild: 00000014 means 20 bits, written as 6, 6,
    // 6 and then 2.
    uint32_t bitsLeft = 0;
    for (int i = 0; i < 8; ++i) {
        bitsLeft = bitsLeft << 4 | uint32_t(HexDigit(text[size_t(i)]));
    }
    for (size_t i = 8; i < text.size() && bitsLeft > 0 && mWritePos < 8 * (kMaxBytes - 1); ++i) {
        char c = text[i];
        const char* at = c != 0 ? std::strchr(kUrlSafeAlphabet, c) : nullptr;
        // A character outside the alphabet becomes 0x3F, except '+', which becomes 0.
        uint32_t value = at != nullptr ? uint32_t(at - kUrlSafeAlphabet) : (c == '+' ? 0 : 0x3F);
        int n = bitsLeft < 6 ? static_cast<int>(bitsLeft) : 6;
        WriteBits(value, n);
        bitsLeft -= uint32_t(n);
    }
    mReadPos = 0;
}

// Covers only bytes within the bit length, even if the vector is longer.
uint32_t Buffer::Crc32(uint32_t start) const {
    size_t n = size_t(ByteLength()) < mBytes.size() ? size_t(ByteLength()) : mBytes.size();
    return Crc32Update(start, mBytes.data(), static_cast<int32_t>(n));
}

Buffer Buffer::ComputeSignature() const {
    Buffer signature;
    size_t n = size_t(ByteLength()) < mBytes.size() ? size_t(ByteLength()) : mBytes.size();
    if (n == 0) {
        return signature;
    }
    uint8_t digest[16];
    ComputeDataSignature(mBytes.data(), static_cast<int>(n), digest);
    for (uint8_t b : digest) {
        signature.WriteByte(b);
    }
    return signature;
}

uint32_t Crc32Update(uint32_t value, const void* bytes, int32_t n) {
    // Built once on first use, each entry being index i run through eight shift-and-divide steps
    // from the top byte.
    static const struct Table {
        uint32_t entry[256];
        Table() {
            for (uint32_t i = 0; i < 256; ++i) {
                uint32_t c = i << 24;
                for (int k = 0; k < 8; ++k) {
                    c = (c & 0x80000000u) != 0 ? c << 1 ^ 0x04C11DB7u : c << 1;
                }
                entry[i] = c;
            }
        }
    } table;
    const uint8_t* p = static_cast<const uint8_t*>(bytes);
    for (int32_t i = 0; i < n; ++i) {
        // Most significant byte first: the top byte of the running value, XORed with the input
        // byte, picks the entry.
        value = value << 8 ^ table.entry[(value >> 24 ^ p[i]) & 0xFF];
    }
    return value;
}

int BitsRequired(int32_t value, bool withSign) {
    // Negative values use the ones' complement: -4 becomes 3, which needs 2 bits, plus 1 for the
    // sign, giving 3 bits for the range -4 to 3. A value of 0 needs 0 bits.
    uint32_t magnitude = static_cast<uint32_t>(value < 0 ? ~value : value);
    int bits = 0;
    while (magnitude != 0) {
        ++bits;
        magnitude >>= 1;
    }
    return bits + (withSign ? 1 : 0);
}

} // namespace Lumo
