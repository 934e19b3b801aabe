// Little-endian reading of bytes and bit fields from a block of memory; the loading end of DataSync.
// Every read that would pass the end of the block throws KivException and leaves the position unchanged.
#pragma once
#include <cstdint>
#include <string>

namespace Lumo {

class UniString;

class DataReader {
public:
    DataReader() = default;
    virtual ~DataReader();
    DataReader(const DataReader&) = delete;
    DataReader& operator=(const DataReader&) = delete;

    // Reads from the block; with takeOwnership the reader frees it on Close. Owned blocks are allocated
    // with new uint8_t[] (the same as DataWriter's own blocks), so a writer's block can be handed over.
    void OpenMemory(const void* data, int32_t size, bool takeOwnership);
    void Close();

    // Drops the unread bits of the pending bit byte; the next bit read fetches a new byte.
    void FlushBits() { mBitIndex = 8; }
    void EnsureAvailable(int64_t n) const;
    const uint8_t* SkipBytes(int32_t n);
    void Seek(int32_t position);
    void Skip(int32_t n);
    // Back to the first byte; the bit state is left alone.
    void Rewind() { mPosition = 0; }

    uint8_t ReadByte();
    uint16_t ReadShort();
    uint16_t ReadShortBE();
    int32_t ReadLong();
    int32_t ReadLongBE();
    int64_t ReadInt64();
    float ReadFloat();
    std::string ReadString();
    void ReadBytes(void* destination, int32_t n);
    std::string ReadRawString(int32_t n);
    UniString ReadText();
    uint32_t ReadPackedLong();
    bool ReadBool();
    uint32_t ReadNumBits(int n);

    const uint8_t* GetData() const { return mData; }
    int32_t GetSize() const { return mSize; }
    int32_t GetPosition() const { return mPosition; }
    int32_t BytesLeft() const { return mSize - mPosition; }
    // Bits that can still be read: those left in the pending bit byte plus every unread byte.
    int64_t BitsLeft() const { return (mBitIndex < 8 ? 8 - mBitIndex : 0) + 8 * static_cast<int64_t>(BytesLeft()); }

private:
    int32_t mBitIndex = 8;
    int32_t mBitByte = 0;
    const uint8_t* mData = nullptr;
    int32_t mSize = 0;
    bool mOwned = false;
    int32_t mPosition = 0;
};

} // namespace Lumo
