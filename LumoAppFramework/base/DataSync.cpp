/*
 * Implements DataSync. Each Sync call saves through the writer when one is set and otherwise loads
 * from the reader, so one routine per record serves both directions. Every open first resets,
 * which drops the previous reader or writer and empties the object tables. Those tables give
 * shared objects ids in the order they are first met; because loading appends each new object
 * before reading its record, both directions assign the same ids. Vector counts go through
 * SyncVectorSize, which bounds them by the bits left before any allocation, and fixed-width
 * vectors move as one block.
 */
#include "base/DataSync.h"

#include "base/Buffer.h"
#include "base/ByteOrder.h"
#include "base/DataReader.h"
#include "base/DataWriter.h"
#include "base/UniString.h"

#include <cstdio>
#include <cstring>
#include <limits>
#include <type_traits>

namespace Lumo {

namespace {
const char kReadPastEnd[] = "DataReader: attempt to read past end.";
const char kInvalidVector[] = "DataSync: Invalid stl vector";
const char kVectorTag[] = "TCEV";
// Counts above this are followed by the vector tag.
constexpr int32_t kUntaggedVectorMax = 50;
// Far deeper than any object graph this program saves (the registry's key tree is a few levels).
constexpr int kMaxObjectDepth = 256;

// Saving an int16_t -1 as a long goes through int64 -1 to raw 0xFFFFFFFF and writes -1. Loading
// the short 0x8001 into an int32_t gives 32769. With signExtend, bit 15 fills the upper bits,
// giving 0xFFFF8001, that is -32767.
template <class V> void SyncInteger(DataReader* reader, DataWriter* writer, V& value, int width, bool signExtend) {
    if (writer != nullptr) {
        // A narrower signed variable is sign-extended, an unsigned one zero-extended; a wider one is cut.
        uint32_t raw = static_cast<uint32_t>(static_cast<int64_t>(value));
        if (width == 1) {
            writer->WriteByte(uint8_t(raw));
        } else if (width == 2) {
            writer->WriteShort(uint16_t(raw));
        } else {
            writer->WriteLong(static_cast<int32_t>(raw));
        }
        return;
    }
    uint32_t raw = width == 1 ? reader->ReadByte() : width == 2 ? reader->ReadShort() : uint32_t(reader->ReadLong());
    if (signExtend && width < 4 && (raw >> (8 * width - 1) & 1) != 0) {
        raw |= ~0u << (8 * width);
    }
    value = static_cast<V>(raw);
}
} // namespace

void ThrowObjectTypeMismatch(int32_t id) {
    char message[80];
    // snprintf cuts the message to the 80-byte buffer, so a long id never overruns it.
    std::snprintf(message, sizeof message, "DataSync: GetRefCountForRead wrong object type - %d", static_cast<int>(id));
    throw KivException(message);
}

DataSync::ObjectScope::ObjectScope(DataSync& sync) : mSync(sync) {
    // The check comes before the increment, so at most 256 scopes nest and the next one throws.
    // The destructor undoes the increment even when loading throws.
    if (mSync.mObjectDepth >= kMaxObjectDepth) {
        throw KivException("DataSync: objects nested too deeply");
    }
    ++mSync.mObjectDepth;
}

DataSync::~DataSync() {
    Reset();
}

// Whatever the block's ownership, the DataReader object itself is owned here and deleted by the
// next reset.
void DataSync::OpenRead(const void* data, int32_t size, bool takeOwnership) {
    Reset();
    mReader = new DataReader();
    mReader->OpenMemory(data, size, takeOwnership);
    mOwned = true;
}

void DataSync::OpenRead(const Buffer& buffer) {
    OpenRead(buffer.Data(), buffer.ByteLength(), false);
}

void DataSync::OpenRead(const std::vector<uint8_t>& bytes) {
    // The reader addresses at most int32 bytes, so larger vectors are refused as a read past end.
    if (bytes.size() > size_t(std::numeric_limits<int32_t>::max())) {
        throw KivException(kReadPastEnd);
    }
    OpenRead(bytes.data(), static_cast<int32_t>(bytes.size()), false);
}

void DataSync::OpenRead(DataSync& other) {
    if (&other != this) {
        DataWriter* writer = other.mWriter;
        // The other DataSync's written bytes are read in place and not owned, so other must keep
        // its writer while this one loads. With no writer in other, the read is empty.
        OpenRead(writer != nullptr ? writer->GetData() : nullptr, writer != nullptr ? writer->GetLength() : 0, false);
        return;
    }
    // Loading its own written bytes: the reset would free the writer's block, so an owned block is taken over
    // first. A caller's writer survives the reset, and its block is read in place.
    DataWriter* writer = mWriter;
    int32_t length = writer != nullptr ? writer->GetLength() : 0;
    if (writer != nullptr && mOwned && writer->IsOwned()) {
        uint8_t* block = writer->ReleaseBlock();
        // The new reader owns the released block and frees it when it closes.
        OpenRead(block, length, true);
    } else {
        const uint8_t* block = writer != nullptr ? writer->GetData() : nullptr;
        OpenRead(block, length, false);
    }
}

void DataSync::OpenWrite(int32_t initialSize) {
    Reset();
    mWriter = new DataWriter();
    mWriter->OpenMemory(initialSize);
    mOwned = true;
}

void DataSync::SetReader(DataReader* reader) {
    Reset();
    mReader = reader;
    mOwned = false;
    mCloseBorrowed = false;
}

void DataSync::SetWriter(DataWriter* writer) {
    Reset();
    mWriter = writer;
    mOwned = false;
    mCloseBorrowed = false;
}

// An owned reader or writer is deleted; a borrowed one is closed only while mCloseBorrowed is set,
// which SetReader and SetWriter clear. Mode, version and depth return to zero and the tables
// empty, so each open starts its ids at zero.
void DataSync::Reset() {
    if (mReader != nullptr) {
        if (mOwned) {
            delete mReader;
        } else if (mCloseBorrowed) {
            mReader->Close();
        }
    }
    if (mWriter != nullptr) {
        if (mOwned) {
            delete mWriter;
        } else if (mCloseBorrowed) {
            mWriter->Close();
        }
    }
    mReader = nullptr;
    mWriter = nullptr;
    mOwned = false;
    mMode = 0;
    mVersion = 0;
    mObjectDepth = 0;
    ClearRefCounts();
}

void DataSync::ClearRefCounts() {
    mReadObjects.clear();
    mWrittenIds.clear();
    mWrittenObjects.clear();
}

void DataSync::ClearRefCountsAndRestart() {
    // The ids restart along with the stream, so a second pass over the same bytes numbers objects
    // the same way; the reader's pending bits are kept.
    ClearRefCounts();
    if (mReader != nullptr) {
        mReader->Rewind();
    }
    if (mWriter != nullptr) {
        mWriter->SetLength(0);
    }
}

void DataSync::SyncBool(bool& value) {
    if (mWriter != nullptr) {
        mWriter->WriteBool(value);
    } else {
        value = mReader->ReadBool();
    }
}

void DataSync::SyncBool(uint8_t& flag) {
    if (mWriter != nullptr) {
        mWriter->WriteBool(flag != 0);
    } else {
        flag = mReader->ReadBool() ? 1 : 0;
    }
}

void DataSync::SyncInvertedBool(bool& value) {
    if (mWriter != nullptr) {
        // The stream holds the opposite of value, so true is stored as a zero bit.
        mWriter->WriteBool(!value);
    } else {
        value = !mReader->ReadBool();
    }
}

void DataSync::SyncNumBits(int32_t& value, int n) {
    if (mWriter != nullptr) {
        mWriter->WriteNumBits(static_cast<uint32_t>(value), n);
    } else {
        value = static_cast<int32_t>(mReader->ReadNumBits(n));
    }
}

void DataSync::FlushBits() {
    if (mWriter != nullptr) {
        mWriter->FlushBits();
    } else {
        mReader->FlushBits();
    }
}

void DataSync::SyncByte(uint8_t& value) {
    SyncInteger(mReader, mWriter, value, 1, false);
}
void DataSync::SyncByte(int8_t& value) {
    SyncInteger(mReader, mWriter, value, 1, false);
}
void DataSync::SyncByte(char& value) {
    SyncInteger(mReader, mWriter, value, 1, false);
}
void DataSync::SyncByte(uint16_t& value, bool signExtend) {
    SyncInteger(mReader, mWriter, value, 1, signExtend);
}
void DataSync::SyncByte(int16_t& value, bool signExtend) {
    SyncInteger(mReader, mWriter, value, 1, signExtend);
}
void DataSync::SyncByte(uint32_t& value, bool signExtend) {
    SyncInteger(mReader, mWriter, value, 1, signExtend);
}
void DataSync::SyncByte(int32_t& value, bool signExtend) {
    SyncInteger(mReader, mWriter, value, 1, signExtend);
}
void DataSync::SyncShort(uint8_t& value) {
    SyncInteger(mReader, mWriter, value, 2, false);
}
void DataSync::SyncShort(int8_t& value) {
    SyncInteger(mReader, mWriter, value, 2, false);
}
void DataSync::SyncShort(char& value) {
    SyncInteger(mReader, mWriter, value, 2, false);
}
void DataSync::SyncShort(uint16_t& value) {
    SyncInteger(mReader, mWriter, value, 2, false);
}
void DataSync::SyncShort(int16_t& value) {
    SyncInteger(mReader, mWriter, value, 2, false);
}
void DataSync::SyncShort(uint32_t& value, bool signExtend) {
    SyncInteger(mReader, mWriter, value, 2, signExtend);
}
void DataSync::SyncShort(int32_t& value, bool signExtend) {
    SyncInteger(mReader, mWriter, value, 2, signExtend);
}
void DataSync::SyncLong(uint8_t& value) {
    SyncInteger(mReader, mWriter, value, 4, false);
}
void DataSync::SyncLong(int8_t& value) {
    SyncInteger(mReader, mWriter, value, 4, false);
}
void DataSync::SyncLong(char& value) {
    SyncInteger(mReader, mWriter, value, 4, false);
}
void DataSync::SyncLong(uint16_t& value) {
    SyncInteger(mReader, mWriter, value, 4, false);
}
void DataSync::SyncLong(int16_t& value) {
    SyncInteger(mReader, mWriter, value, 4, false);
}
void DataSync::SyncLong(uint32_t& value) {
    SyncInteger(mReader, mWriter, value, 4, false);
}
void DataSync::SyncLong(int32_t& value) {
    SyncInteger(mReader, mWriter, value, 4, false);
}

void DataSync::SyncInt64(int64_t& value) {
    if (mWriter != nullptr) {
        mWriter->WriteInt64(value);
    } else {
        value = mReader->ReadInt64();
    }
}

void DataSync::SyncInt64(uint64_t& value) {
    // The unsigned value travels bit for bit through the signed form, so 2^64-1 is stored as -1.
    int64_t v = static_cast<int64_t>(value);
    SyncInt64(v);
    value = static_cast<uint64_t>(v);
}

void DataSync::SyncFloat(float& value) {
    if (mWriter != nullptr) {
        mWriter->WriteFloat(value);
    } else {
        value = mReader->ReadFloat();
    }
}

void DataSync::SyncPackedLong(uint32_t& value) {
    if (mWriter != nullptr) {
        mWriter->WritePackedLong(value);
    } else {
        value = mReader->ReadPackedLong();
    }
}

void DataSync::SyncPackedLong(int32_t& value) {
    uint32_t v = static_cast<uint32_t>(value);
    SyncPackedLong(v);
    value = static_cast<int32_t>(v);
}

void DataSync::SyncBytes(void* bytes, int32_t n) {
    if (mWriter != nullptr) {
        mWriter->WriteBytes(bytes, n);
    } else {
        mReader->ReadBytes(bytes, n);
    }
}

void DataSync::SyncString(std::string& value) {
    if (mWriter != nullptr) {
        mWriter->WriteString(value);
    } else {
        value = mReader->ReadString();
    }
}

void DataSync::SyncText(UniString& text) {
    if (mWriter != nullptr) {
        mWriter->WriteText(text);
    } else {
        text = mReader->ReadText();
    }
}

bool DataSync::SyncTag(const std::string& tag) {
    size_t n = tag.size();
    if (mWriter != nullptr) {
        // Tags of one to three characters end with a zero byte, and four-character tags take
        // exactly four bytes. Empty or longer tags are a zero byte, a length byte and the
        // characters. So "ab" is 'a', 'b', 0.
        if (n >= 1 && n <= 3) {
            mWriter->WriteStringBytes(tag);
            mWriter->WriteByte(0);
        } else if (n == 4) {
            mWriter->WriteStringBytes(tag);
        } else {
            // A length byte can say at most 255 characters.
            size_t length = n < 255 ? n : 255;
            mWriter->WriteByte(0);
            mWriter->WriteByte(static_cast<uint8_t>(length));
            mWriter->WriteBytes(tag.data(), static_cast<int32_t>(length));
        }
        return true;
    }
    std::string read;
    uint8_t first = mReader->ReadByte();
    // A non-zero first byte starts the short form: up to three more characters, stopped by a zero
    // byte that is consumed. A zero first byte starts the length form.
    if (first != 0) {
        read.push_back(static_cast<char>(first));
        for (int i = 0; i < 3; ++i) {
            uint8_t c = mReader->ReadByte();
            if (c == 0) {
                break;
            }
            read.push_back(static_cast<char>(c));
        }
    } else {
        read = mReader->ReadRawString(mReader->ReadByte());
    }
    return read == tag;
}

bool DataSync::SyncVersion(int32_t current, int32_t min, int32_t max) {
    // Saving writes current, and loading overwrites value with the stored version; both land in
    // mVersion. With current 5, min -1 and max 7, stored versions 5 to 7 pass.
    int32_t value = current;
    SyncLong(value);
    mVersion = value;
    if (min == -1) {
        min = current;
    }
    if (max == -1) {
        max = current;
    }
    return min <= value && value <= max;
}

int32_t DataSync::SyncVectorSize(size_t size, int64_t minElementBits) {
    if (mWriter != nullptr) {
        // The count is stored as a signed long, so a larger vector cannot be saved.
        if (size > size_t(std::numeric_limits<int32_t>::max())) {
            throw KivException("DataWriter: Write past end of memory.");
        }
        int32_t count = static_cast<int32_t>(size);
        SyncLong(count);
        if (count > kUntaggedVectorMax) {
            SyncTag(kVectorTag);
        }
        return count;
    }
    int32_t count = 0;
    SyncLong(count);
    // The cast makes a negative count need the tag as well; a negative count that has it is then
    // refused below.
    if (static_cast<uint32_t>(count) > uint32_t(kUntaggedVectorMax) && !SyncTag(kVectorTag)) {
        throw KivException(kInvalidVector);
    }
    if (minElementBits < 1) {
        minElementBits = 1;
    }
    // Dividing the bits left keeps the test free of overflow: with 800 bits left and 32-bit
    // elements, at most 25 are accepted. A minimum below 1 was raised to 1 so the division is
    // defined.
    if (count < 0 || count > mReader->BitsLeft() / minElementBits) {
        throw KivException(kReadPastEnd);
    }
    return count;
}

void DataSync::SyncBoolVector(std::vector<bool>& values) {
    if (mReader != nullptr) {
        values.clear();
    }
    int32_t count = SyncVectorSize(values.size(), 1);
    // Loading sizes the vector from the stored count, while saving uses its current size.
    if (mReader != nullptr) {
        values.assign(static_cast<size_t>(count), false);
    }
    for (int32_t i = 0; i < count; ++i) {
        // Each element goes through a plain bool because vector<bool> elements cannot bind to
        // bool&.
        bool value = values[size_t(i)];
        SyncBool(value);
        values[size_t(i)] = value;
    }
    // The flush comes after the last element in both directions, so whatever follows the vector
    // starts on a byte boundary.
    FlushBits();
}

void DataSync::SyncSync(DataSync& inner) {
    // Loading calls inner.OpenWrite, which would reset this DataSync's own reader in the middle of
    // the read.
    if (&inner == this) {
        throw KivException("DataSync::SyncSync nested in itself");
    }
    if (mWriter != nullptr) {
        DataWriter* source = inner.mWriter;
        // If inner has no writer, a record of length 0 is written.
        int32_t length = source != nullptr ? source->GetLength() : 0;
        mWriter->WriteLong(length);
        mWriter->WriteBytes(source != nullptr ? source->GetData() : nullptr, length);
        return;
    }
    int32_t length = mReader->ReadLong();
    if (length < 0) {
        throw KivException("DataSync::SyncSync aNumBytes<0");
    }
    // SkipBytes checks that the whole record is present before inner is touched. Inner is then
    // reset, and its new writer receives the bytes.
    const uint8_t* bytes = mReader->SkipBytes(length);
    inner.OpenWrite(length);
    inner.mWriter->WriteBytes(bytes, length);
}

RefCount* DataSync::GetRefCountForRead(int32_t id) const {
    // An id is an index into mReadObjects in the order objects were added, so 0 is the first
    // object loaded; any id outside that range throws.
    if (id < 0 || size_t(id) >= mReadObjects.size()) {
        char message[80];
        std::snprintf(message, sizeof message, "DataSync: GetRefCountForRead id not found - %d", static_cast<int>(id));
        throw KivException(message);
    }
    return mReadObjects[size_t(id)].Get();
}

void DataSync::AddRefCountForRead(RefCount* object) {
    mReadObjects.emplace_back(object);
}

int32_t DataSync::GetIdForWrite(RefCount* object) {
    auto found = mWrittenIds.find(object);
    if (found != mWrittenIds.end()) {
        return found->second;
    }
    // A new object gets the next index, the same one loading gives it, since AddRefCountForRead
    // appends it before its record is read. The -1 tells the caller to write the object's record
    // now.
    mWrittenIds.emplace(object, static_cast<int32_t>(mWrittenObjects.size()));
    mWrittenObjects.emplace_back(object);
    return -1;
}

namespace {
// Vectors of fixed-width numbers move their elements in one block: the same bytes as one sync per element,
// without a call per element. The count has been checked against the bytes left, so the block is there.
template <class T, class Encode, class Decode>
void SyncFixedVector(DataSync& sync, std::vector<T>& values, int width, Encode encode, Decode decode) {
    if (sync.IsReading()) {
        values.clear();
    }
    int32_t count = sync.SyncVectorSize(values.size(), 8 * width);
    // count * width must fit in int32, so with 4-byte elements any count above 536870911 is
    // refused.
    if (count > std::numeric_limits<int32_t>::max() / width) {
        throw KivException("DataWriter: Write past end of memory.");
    }
    int32_t bytes = count * width;
    if (DataWriter* writer = sync.GetWriter()) {
        // The elements are encoded through the pointer from GetWritePointer, and Skip then moves
        // the writer past them.
        uint8_t* p = writer->GetWritePointer(bytes);
        for (int32_t i = 0; i < count; ++i) {
            encode(p + i * width, values[size_t(i)]);
        }
        writer->Skip(bytes);
        return;
    }
    // The bytes are fetched before the vector grows, so a failed read leaves it empty.
    const uint8_t* p = sync.GetReader()->SkipBytes(bytes);
    values.resize(static_cast<size_t>(count));
    for (int32_t i = 0; i < count; ++i) {
        values[size_t(i)] = decode(p + i * width);
    }
}

} // namespace

void SyncIntVector(DataSync& sync, std::vector<int32_t>& values) {
    // Each int is four little-endian bytes: -2 is stored as FE FF FF FF.
    SyncFixedVector(
        sync, values, 4, [](uint8_t* p, int32_t v) { StoreLE32(p, static_cast<uint32_t>(v)); },
        [](const uint8_t* p) { return static_cast<int32_t>(LoadLE32(p)); });
}

void SyncCharVector(DataSync& sync, std::vector<char>& values) {
    SyncFixedVector(
        sync, values, 1, [](uint8_t* p, char v) { *p = static_cast<uint8_t>(v); },
        [](const uint8_t* p) { return static_cast<char>(*p); });
}

void SyncCharVector(DataSync& sync, std::vector<uint8_t>& values) {
    SyncFixedVector(
        sync, values, 1, [](uint8_t* p, uint8_t v) { *p = v; }, [](const uint8_t* p) { return *p; });
}

void SyncFloatVector(DataSync& sync, std::vector<float>& values) {
    SyncFixedVector(
        sync, values, 4,
        [](uint8_t* p, float v) {
            // A float travels as its bit pattern, copied through memcpy into the same four
            // little-endian bytes ReadFloat reads.
            uint32_t bits;
            std::memcpy(&bits, &v, sizeof bits);
            StoreLE32(p, bits);
        },
        [](const uint8_t* p) {
            uint32_t bits = LoadLE32(p);
            float v;
            std::memcpy(&v, &bits, sizeof v);
            return v;
        });
}

} // namespace Lumo
