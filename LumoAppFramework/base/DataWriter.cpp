/*
 * Writes values little-endian, with big-endian variants, into a byte block that is either owned
 * and grown by EnsureCapacity or a caller's block of fixed size. Bools are gathered low bit first
 * in mBitByte, and every byte write first emits a pending bit byte, so bits and bytes keep their
 * stream order. Strings and text reserve their whole size in one EnsureCapacity call before
 * writing, so a fixed block that lacks room throws before anything is stored. ReleaseBlock and
 * TakeFrom pass ownership on by clearing mOwned before Close, so the block is not freed.
 */
#include "base/DataWriter.h"

#include "base/ByteOrder.h"
#include "base/KivException.h"
#include "base/UniString.h"

#include <cstring>
#include <limits>

namespace Lumo {

namespace {
// Message of every KivException thrown here, both for a caller's block that is full and for
// negative counts or sizes past the int32 range.
const char kWritePastEnd[] = "DataWriter: Write past end of memory.";

// Lengths on the stream are unsigned 16-bit; longer strings are cut to what the length can say, so the stream
// stays readable. An 8-bit text stops one byte short of 0xFFFF, which would read back as the 16-bit marker.
constexpr size_t kMaxStringBytes = 0xFFFF;
constexpr size_t kMaxText8Bytes = 0xFFFE;
constexpr size_t kMaxText16Units = 0xFFFF;
} // namespace

DataWriter::~DataWriter() {
    Close();
}

void DataWriter::OpenMemory(int32_t initialSize) {
    Close();
    // Sizes below 1, including 0 and negatives, become 1, so the doubling in EnsureCapacity starts
    // from a nonzero size.
    mCapacity = initialSize > 1 ? initialSize : 1;
    mData = new uint8_t[static_cast<size_t>(mCapacity)];
    mOwned = true;
}

void DataWriter::OpenMemory(void* block, int32_t capacity) {
    Close();
    mData = static_cast<uint8_t*>(block);
    // A null block or a capacity that is not positive gives capacity 0; since the block is not
    // owned, the first write then throws.
    mCapacity = (block != nullptr && capacity > 0) ? capacity : 0;
    mOwned = false;
}

void DataWriter::Close() {
    if (mOwned) {
        delete[] mData;
    }
    mOwned = false;
    mData = nullptr;
    mCapacity = 0;
    mLength = 0;
    mBitCount = 0;
    mBitByte = 0;
}

uint8_t* DataWriter::ReleaseBlock() {
    // A caller's block gives null. mOwned is cleared before Close so that Close does not free the
    // block being returned.
    uint8_t* block = mOwned ? mData : nullptr;
    mOwned = false;
    Close();
    return block;
}

// n is the total byte count needed, not an increment; it is an int64 so that callers' sums such as
// mLength + n cannot overflow before this check.
void DataWriter::EnsureCapacity(int64_t n) {
    if (n <= mCapacity) {
        return;
    }
    if (!mOwned || n > std::numeric_limits<int32_t>::max()) {
        throw KivException(kWritePastEnd);
    }
    // Doubles from at least 1, so with capacity 100 and n 300 it goes 200, then 400. The clamp to
    // the int32 maximum still leaves room for n, because n was checked against that maximum.
    int64_t capacity = mCapacity > 0 ? mCapacity : 1;
    while (capacity < n) {
        capacity *= 2;
    }
    if (capacity > std::numeric_limits<int32_t>::max()) {
        capacity = std::numeric_limits<int32_t>::max();
    }
    uint8_t* block = new uint8_t[static_cast<size_t>(capacity)];
    // Only the bytes written so far are copied; the rest of the new block is not initialised,
    // which is what SetLength and Skip then pass over.
    if (mLength > 0) {
        std::memcpy(block, mData, static_cast<size_t>(mLength));
    }
    delete[] mData;
    mData = block;
    mCapacity = static_cast<int32_t>(capacity);
}

void DataWriter::FlushBits() {
    if (mBitCount > 0) {
        // The bit state is cleared before WriteBytes, which would otherwise emit this pending byte
        // itself and then write it a second time.
        uint8_t byte = static_cast<uint8_t>(mBitByte);
        mBitCount = 0;
        mBitByte = 0;
        WriteBytes(&byte, 1);
    }
}

uint8_t* DataWriter::GetWritePointer(int32_t n) {
    FlushBits();
    // A negative n counts as 0. The pointer stays valid only until a later write grows the block.
    EnsureCapacity(int64_t(mLength) + (n > 0 ? n : 0));
    return mData + mLength;
}

void DataWriter::SetLength(int32_t n) {
    if (n < 0) {
        throw KivException(kWritePastEnd);
    }
    EnsureCapacity(n);
    mLength = n;
}

void DataWriter::Skip(int32_t n) {
    if (n < 0) {
        throw KivException(kWritePastEnd);
    }
    EnsureCapacity(int64_t(mLength) + n);
    mLength += n;
}

void DataWriter::TakeFrom(DataWriter& other) {
    if (&other == this) {
        return;
    }
    Close();
    // Fields are copied as they stand; clearing other.mOwned before its Close keeps the block, now
    // held here, from being freed.
    mCapacity = other.mCapacity;
    mBitCount = other.mBitCount;
    mBitByte = other.mBitByte;
    mData = other.mData;
    mOwned = other.mOwned;
    mLength = other.mLength;
    other.mOwned = false;
    other.Close();
}

void DataWriter::WriteBytes(const void* bytes, int32_t n) {
    if (n < 0) {
        n = 0;
    }
    // After three WriteBool calls and then WriteByte(0x41), the stream gets the bit byte first and
    // then 0x41.
    int32_t pending = mBitCount > 0 ? 1 : 0;
    // Room for the pending bit byte and the new bytes is made first, so a write that fails stores nothing.
    EnsureCapacity(int64_t(mLength) + pending + n);
    if (pending) {
        mData[mLength++] = static_cast<uint8_t>(mBitByte);
        mBitCount = 0;
        mBitByte = 0;
    }
    if (n > 0) {
        std::memcpy(mData + mLength, bytes, static_cast<size_t>(n));
        mLength += n;
    }
}

void DataWriter::WriteByte(uint8_t value) {
    WriteBytes(&value, 1);
}

void DataWriter::WriteShort(uint16_t value) {
    uint8_t b[2];
    StoreLE16(b, value);
    WriteBytes(b, 2);
}

void DataWriter::WriteShortBE(uint16_t value) {
    uint8_t b[2];
    StoreBE16(b, value);
    WriteBytes(b, 2);
}

void DataWriter::WriteLong(int32_t value) {
    uint8_t b[4];
    StoreLE32(b, static_cast<uint32_t>(value));
    WriteBytes(b, 4);
}

void DataWriter::WriteLongBE(int32_t value) {
    uint8_t b[4];
    StoreBE32(b, static_cast<uint32_t>(value));
    WriteBytes(b, 4);
}

void DataWriter::WriteInt64(int64_t value) {
    uint64_t v = static_cast<uint64_t>(value);
    uint8_t b[8];
    for (int i = 0; i < 8; ++i) {
        b[i] = uint8_t(v >> (8 * i));
    }
    WriteBytes(b, 8);
}

void DataWriter::WriteFloat(float value) {
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    WriteLong(static_cast<int32_t>(bits));
}

void DataWriter::WriteString(const std::string& value) {
    // The length is capped at 0xFFFF, so a 70000-byte string writes 65535 as its length, followed
    // by its first 65535 bytes.
    size_t n = value.size() < kMaxStringBytes ? value.size() : kMaxStringBytes;
    // One call, so that a caller's block that cannot take the whole string keeps none of it.
    EnsureCapacity(int64_t(mLength) + (mBitCount > 0 ? 1 : 0) + 2 + int64_t(n));
    WriteShort(static_cast<uint16_t>(n));
    WriteBytes(value.data(), static_cast<int32_t>(n));
}

void DataWriter::WriteStringBytes(const std::string& value) {
    if (value.size() > size_t(std::numeric_limits<int32_t>::max())) {
        throw KivException(kWritePastEnd);
    }
    WriteBytes(value.data(), static_cast<int32_t>(value.size()));
}

void DataWriter::WriteText(const UniString& text) {
    int64_t pending = mBitCount > 0 ? 1 : 0;
    size_t length = static_cast<size_t>(text.Length());
    if (!text.IsWide()) {
        size_t n = length < kMaxText8Bytes ? length : kMaxText8Bytes;
        EnsureCapacity(int64_t(mLength) + pending + 2 + int64_t(n));
        WriteShort(static_cast<uint16_t>(n));
        WriteBytes(text.Data(), static_cast<int32_t>(n));
        return;
    }
    // Wide text is the 0xFFFF marker, then the unit count, then 2 bytes per unit; 8-bit text above
    // needs only the count and the bytes.
    size_t n = length < kMaxText16Units ? length : kMaxText16Units;
    EnsureCapacity(int64_t(mLength) + pending + 4 + 2 * int64_t(n));
    WriteShort(0xFFFF);
    WriteShort(static_cast<uint16_t>(n));
    // The text stores its units low byte first, which is the stream's order.
    WriteBytes(text.Data(), static_cast<int32_t>(2 * n));
}

int DataWriter::PackedLongSize(uint32_t value) {
    // Values up to 254 take one byte. Values 255 to 0xFFFE take 0xFF plus 16 bits, so 300 becomes
    // FF 2C 01. Larger values take three 0xFF bytes plus 32 bits.
    if (value <= 254) {
        return 1;
    }
    return value <= 0xFFFE ? 3 : 7;
}

void DataWriter::WritePackedLong(uint32_t value) {
    // The preset 0xFF bytes are the escape markers of the 3- and 7-byte forms; the 1-byte form
    // overwrites b[0].
    uint8_t b[7] = {0xFF, 0xFF, 0xFF};
    int size = PackedLongSize(value);
    if (size == 1) {
        b[0] = uint8_t(value);
    } else if (size == 3) {
        b[1] = uint8_t(value);
        b[2] = uint8_t(value >> 8);
    } else {
        for (int i = 0; i < 4; ++i) {
            b[3 + i] = uint8_t(value >> (8 * i));
        }
    }
    WriteBytes(b, size);
}

void DataWriter::WriteBool(bool value) {
    // Bit i of the byte is the i-th bool since the last byte. For example, true, false, true
    // leaves 5 pending, with mBitCount 3.
    int32_t byte = mBitByte | (value ? 1 << mBitCount : 0);
    if (mBitCount < 7) {
        mBitByte = byte;
        ++mBitCount;
        return;
    }
    // The eighth bit completes the byte; room is made before the bit state changes, so a failed write keeps it.
    EnsureCapacity(int64_t(mLength) + 1);
    mData[mLength++] = static_cast<uint8_t>(byte);
    mBitCount = 0;
    mBitByte = 0;
}

void DataWriter::WriteNumBits(uint32_t value, int n) {
    for (int i = 0; i < n; ++i) {
        // Bits go low first. Bits past 31 are written as false, so with n 40 eight zero bits
        // follow the value's 32 bits.
        WriteBool(i < 32 && (value >> i & 1) != 0);
    }
}

} // namespace Lumo
