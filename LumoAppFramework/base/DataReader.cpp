/*
 * Reads little-endian values from a memory block by advancing a byte position. Each multi-byte
 * read goes through SkipBytes, which checks the length against the block and returns a pointer to
 * the bytes before moving on. Bit reads keep their own pending byte and bit index apart from the
 * byte position, and FlushBits returns to whole bytes. Reads made of several steps remember where
 * they began and restore it when a later step throws.
 */
#include "base/DataReader.h"

#include "base/ByteOrder.h"
#include "base/KivException.h"
#include "base/UniString.h"

#include <cstring>

namespace Lumo {

namespace {
const char kReadPastEnd[] = "DataReader: attempt to read past end.";
}

DataReader::~DataReader() {
    Close();
}

void DataReader::OpenMemory(const void* data, int32_t size, bool takeOwnership) {
    Close();
    mData = static_cast<const uint8_t*>(data);
    // A null block, or a size of zero or less, opens an empty reader, and only a non-null block is
    // marked owned.
    mSize = (data != nullptr && size > 0) ? size : 0;
    mOwned = takeOwnership && data != nullptr;
    mPosition = 0;
}

void DataReader::Close() {
    if (mOwned) {
        delete[] const_cast<uint8_t*>(mData);
    }
    mOwned = false;
    mData = nullptr;
    mSize = 0;
    mPosition = 0;
    // Index 8 means no bits are pending, so the next ReadBool fetches a fresh byte.
    mBitIndex = 8;
    mBitByte = 0;
}

void DataReader::EnsureAvailable(int64_t n) const {
    // The sum is taken in 64 bits so a huge n cannot wrap around. At position 10 with n =
    // 0x7FFFFFFF it still exceeds any size and throws.
    if (n < 0 || mPosition + n > mSize) {
        throw KivException(kReadPastEnd);
    }
}

const uint8_t* DataReader::SkipBytes(int32_t n) {
    EnsureAvailable(n);
    const uint8_t* at = mData + mPosition;
    mPosition += n;
    return at;
}

void DataReader::Seek(int32_t position) {
    // The end of the block is itself a valid position; any read from there throws.
    if (position < 0 || position > mSize) {
        throw KivException(kReadPastEnd);
    }
    mPosition = position;
}

void DataReader::Skip(int32_t n) {
    EnsureAvailable(n);
    mPosition += n;
}

uint8_t DataReader::ReadByte() {
    return *SkipBytes(1);
}

uint16_t DataReader::ReadShort() {
    return LoadLE16(SkipBytes(2));
}

uint16_t DataReader::ReadShortBE() {
    return LoadBE16(SkipBytes(2));
}

int32_t DataReader::ReadLong() {
    return static_cast<int32_t>(LoadLE32(SkipBytes(4)));
}

int32_t DataReader::ReadLongBE() {
    return static_cast<int32_t>(LoadBE32(SkipBytes(4)));
}

int64_t DataReader::ReadInt64() {
    // Checking all eight bytes first keeps the low half from being consumed when the high half is
    // missing, so the position stays put on failure.
    EnsureAvailable(8);
    uint32_t low = static_cast<uint32_t>(ReadLong());
    uint32_t high = static_cast<uint32_t>(ReadLong());
    // A low word of 0x00000001 followed by a high word of 0x00000002 gives 0x0000000200000001.
    return static_cast<int64_t>(uint64_t(high) << 32 | low);
}

float DataReader::ReadFloat() {
    uint32_t bits = static_cast<uint32_t>(ReadLong());
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

std::string DataReader::ReadString() {
    EnsureAvailable(2);
    int32_t start = mPosition;
    uint16_t length = ReadShort();
    // The length prefix has already been consumed, so the position is put back before throwing.
    if (BytesLeft() < length) {
        mPosition = start;
        throw KivException(kReadPastEnd);
    }
    return ReadRawString(length);
}

void DataReader::ReadBytes(void* destination, int32_t n) {
    const uint8_t* p = SkipBytes(n);
    // An n of zero copies nothing and leaves destination untouched.
    if (n > 0) {
        std::memcpy(destination, p, static_cast<size_t>(n));
    }
}

std::string DataReader::ReadRawString(int32_t n) {
    const uint8_t* p = SkipBytes(n);
    return std::string(reinterpret_cast<const char*>(p), static_cast<size_t>(n));
}

UniString DataReader::ReadText() {
    int32_t start = mPosition;
    uint16_t length = ReadShort();
    try {
        // A length of 0xFFFF marks the two-byte form, where a second short counts two-byte units.
        // Any other length is that many single bytes.
        if (length != 0xFFFF) {
            return UniString(SkipBytes(length), length, 0);
        }
        // The stream's units are low byte first, as the text stores them; the text stays 16-bit.
        uint16_t count = ReadShort();
        return UniString(SkipBytes(2 * int32_t(count)), 2 * size_t(count), 1);
    } catch (const KivException&) {
        mPosition = start;
        throw;
    }
}

uint32_t DataReader::ReadPackedLong() {
    int32_t start = mPosition;
    uint32_t value = ReadByte();
    // One byte below 0xFF; else 0xFF and a short below 0xFFFF; else 0xFF, 0xFFFF and a full long.
    // For 300 the bytes are FF 2C 01; for 70000 they are FF FF FF 70 11 01 00.
    if (value != 0xFF) {
        return value;
    }
    try {
        value = ReadShort();
        if (value != 0xFFFF) {
            return value;
        }
        return static_cast<uint32_t>(ReadLong());
    } catch (const KivException&) {
        mPosition = start;
        throw;
    }
}

bool DataReader::ReadBool() {
    if (mBitIndex == 8) {
        mBitByte = ReadByte();
        mBitIndex = 0;
    }
    // Bits come out lowest first: a byte 0x05 gives true, false, true, then five falses.
    return (mBitByte >> mBitIndex++ & 1) != 0;
}

uint32_t DataReader::ReadNumBits(int n) {
    uint32_t value = 0;
    for (int i = 0; i < n; ++i) {
        // Bits past the 32nd are still consumed from the stream but are left out of the result.
        if (ReadBool() && i < 32) {
            value |= 1u << i;
        }
    }
    return value;
}

} // namespace Lumo
