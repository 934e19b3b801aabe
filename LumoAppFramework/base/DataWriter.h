// Little-endian writing of bytes and bit fields into a block of memory; the saving end of DataSync.
// An owned block grows by doubling; a caller's block never grows and a write that does not fit throws KivException.
#pragma once
#include <cstdint>
#include <string>

namespace Lumo {

class UniString;

class DataWriter {
public:
    DataWriter() = default;
    virtual ~DataWriter();
    DataWriter(const DataWriter&) = delete;
    DataWriter& operator=(const DataWriter&) = delete;

    // Writes into a new block of its own of initialSize bytes (at least 1), allocated with new uint8_t[].
    void OpenMemory(int32_t initialSize);
    // Writes into the caller's block, which never grows and is not freed.
    void OpenMemory(void* block, int32_t capacity);
    void Close();

    // Emits a pending bit byte (its unused high bits 0).
    void FlushBits();
    void EnsureCapacity(int64_t n);
    // Ends a pending bit byte and makes room for n more bytes; the length does not change.
    uint8_t* GetWritePointer(int32_t n);
    // Sets or advances the length; the bytes passed over keep whatever the block held.
    void SetLength(int32_t n);
    void Skip(int32_t n);
    // Takes over the other writer's block and state and leaves it empty.
    void TakeFrom(DataWriter& other);

    void WriteByte(uint8_t value);
    void WriteShort(uint16_t value);
    void WriteShortBE(uint16_t value);
    void WriteLong(int32_t value);
    void WriteLongBE(int32_t value);
    void WriteInt64(int64_t value);
    void WriteFloat(float value);
    void WriteString(const std::string& value);
    void WriteBytes(const void* bytes, int32_t n);
    void WriteStringBytes(const std::string& value);
    void WriteText(const UniString& text);
    void WritePackedLong(uint32_t value);
    static int PackedLongSize(uint32_t value);
    void WriteBool(bool value);
    void WriteNumBits(uint32_t value, int n);

    const uint8_t* GetData() const { return mData; }
    int32_t GetLength() const { return mLength; }
    int32_t GetCapacity() const { return mCapacity; }
    bool IsOwned() const { return mOwned; }

private:
    friend class DataSync;
    // Hands an owned block to the caller (who frees it with delete[]) and leaves the writer empty.
    uint8_t* ReleaseBlock();

    int32_t mCapacity = 0;
    int32_t mBitCount = 0;
    int32_t mBitByte = 0;
    uint8_t* mData = nullptr;
    bool mOwned = false;
    int32_t mLength = 0;
};

} // namespace Lumo
