// A growable byte vector read and written in bits: little-endian numbers, strings with a 16-bit length,
// UTF-8 texts and bit fields. It never throws: reads past the end give zeros or stop early.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace Lumo {

class UniString;

class Buffer {
public:
    Buffer() = default;
    virtual ~Buffer() = default;
    Buffer(const Buffer&) = default;
    Buffer& operator=(const Buffer&) = default;

    void Clear();
    void ResetReadPos() { mReadPos = 0; }
    // Null when there are no bytes.
    const uint8_t* Data() const { return mBytes.empty() ? nullptr : mBytes.data(); }
    int32_t ByteLength() const { return static_cast<int32_t>((int64_t(mBitLength) + 7) / 8); }
    int32_t BitLength() const { return mBitLength; }
    int32_t ReadPos() const { return mReadPos; }
    int32_t WritePos() const { return mWritePos; }
    bool AtEnd() const { return mReadPos >= mBitLength; }
    bool IsOverrun() const { return mReadPos > mBitLength; }
    // Replace the bytes; the bit length becomes 8 * n and both positions stay where they are.
    void Assign(const void* bytes, int32_t n);
    void AssignVector(const std::vector<uint8_t>& bytes);

    void WriteBits(uint32_t value, int n);
    void WriteByte(uint8_t value);
    void WriteBool(bool value);
    void WriteShort(int16_t value);
    void WriteLong(int32_t value);
    void WriteString(const std::string& value);
    void WriteUtf8Text(const UniString& text);
    void WriteLine(const std::string& line);
    void WriteBytes(const void* bytes, int32_t n);
    void WriteBlob(const std::vector<uint8_t>& bytes);

    int32_t ReadBits(int n, bool signExtend);
    uint8_t ReadByte();
    bool ReadBool();
    int16_t ReadShort();
    int32_t ReadLong();
    std::string ReadString();
    UniString ReadUtf8Text();
    std::string ReadLine();
    void ReadBytes(void* destination, int32_t n);
    void ReadBlob(std::vector<uint8_t>& bytes);

    // The whole contents decoded as UTF-8; a byte order mark at the start is dropped and decoding stops at
    // the first sequence that does not decode.
    UniString DecodeUtf8() const;
    std::string ToUrlSafeText();
    void FromUrlSafeText(const std::string& text);
    uint32_t Crc32(uint32_t start) const;
    // The 16-byte data signature of all bytes; empty for an empty buffer.
    Buffer ComputeSignature() const;

private:
    // Makes byte index the start of a fresh zero byte, appending when the vector ends before it.
    void StartByte(int32_t index);
    // Bytes that exist from the read position's byte on.
    int64_t BytesFromReadPos() const { return int64_t(mBytes.size()) - mReadPos / 8; }
    void AdvanceWrite(int bits);

    std::vector<uint8_t> mBytes;
    int32_t mBitLength = 0;
    int32_t mReadPos = 0;
    int32_t mWritePos = 0;
};

// The CRC-32 with polynomial 0x04C11DB7, most significant bit first, without inversion at start or end.
uint32_t Crc32Update(uint32_t value, const void* bytes, int32_t n);
// Bits needed for the magnitude of value (of its ones' complement when negative), plus one for a sign bit.
int BitsRequired(int32_t value, bool withSign);

} // namespace Lumo
