// The two-way serialiser: one sync routine per record loads when a DataReader is set and saves when a
// DataWriter is set. Shared counted objects are stored once and referred to by id afterwards.
#pragma once
#include "base/KivException.h"
#include "base/RefCount.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace Lumo {

class Buffer;
class DataReader;
class DataWriter;
class UniString;

class DataSync {
public:
    DataSync() = default;
    virtual ~DataSync();
    DataSync(const DataSync&) = delete;
    DataSync& operator=(const DataSync&) = delete;

    // Loads from the block; with takeOwnership the block (allocated with new uint8_t[]) is freed on reset.
    void OpenRead(const void* data, int32_t size, bool takeOwnership);
    // Loads in place from the buffer's bytes, which must outlive the loading.
    void OpenRead(const Buffer& buffer);
    void OpenRead(const std::vector<uint8_t>& bytes);
    // Loads what the other DataSync has written; given itself, it loads its own written bytes.
    void OpenRead(DataSync& other);
    void OpenWrite(int32_t initialSize);
    // Use a caller's reader or writer; a later reset leaves it alone.
    void SetReader(DataReader* reader);
    void SetWriter(DataWriter* writer);
    void Reset();
    void ClearRefCounts();
    // Also rewinds the reader to its first byte, or empties the writer.
    void ClearRefCountsAndRestart();

    bool IsReading() const { return mReader != nullptr; }
    bool IsWriting() const { return mWriter != nullptr; }
    DataReader* GetReader() const { return mReader; }
    DataWriter* GetWriter() const { return mWriter; }
    uint32_t GetMode() const { return mMode; }
    void SetMode(uint32_t mode) { mMode = mode; }
    int32_t GetVersion() const { return mVersion; }
    void SetVersion(int32_t version) { mVersion = version; }

    void SyncBool(bool& value);
    void SyncBool(uint8_t& flag);
    void SyncInvertedBool(bool& value);
    void SyncNumBits(int32_t& value, int n);
    void FlushBits();

    // Integer forms: the stream width is in the name, the variable width in the type. Loading into a wider
    // variable zero-extends unless signExtend is given; saving a narrower signed variable sign-extends.
    void SyncByte(uint8_t& value);
    void SyncByte(int8_t& value);
    void SyncByte(char& value);
    void SyncByte(uint16_t& value, bool signExtend = false);
    void SyncByte(int16_t& value, bool signExtend = false);
    void SyncByte(uint32_t& value, bool signExtend = false);
    void SyncByte(int32_t& value, bool signExtend = false);
    void SyncShort(uint8_t& value);
    void SyncShort(int8_t& value);
    void SyncShort(char& value);
    void SyncShort(uint16_t& value);
    void SyncShort(int16_t& value);
    void SyncShort(uint32_t& value, bool signExtend = false);
    void SyncShort(int32_t& value, bool signExtend = false);
    void SyncLong(uint8_t& value);
    void SyncLong(int8_t& value);
    void SyncLong(char& value);
    void SyncLong(uint16_t& value);
    void SyncLong(int16_t& value);
    void SyncLong(uint32_t& value);
    void SyncLong(int32_t& value);

    void SyncInt64(int64_t& value);
    void SyncInt64(uint64_t& value);
    void SyncFloat(float& value);
    void SyncPackedLong(uint32_t& value);
    void SyncPackedLong(int32_t& value);
    void SyncBytes(void* bytes, int32_t n);
    void SyncString(std::string& value);
    void SyncText(UniString& text);
    // Saving writes the tag and reports true; loading reports whether the stream holds this tag.
    bool SyncTag(const std::string& tag);
    // True when min <= version <= max, where -1 stands for current.
    bool SyncVersion(int32_t current, int32_t min, int32_t max);
    void SyncBoolVector(std::vector<bool>& values);
    // Saving writes what inner has written; loading copies the nested bytes into inner's writer.
    void SyncSync(DataSync& inner);

    // The count of a vector: saved with the tag "TCEV" after counts above 50, which loading requires for
    // counts of 51 or more. Loading also refuses a count whose elements, each at least minElementBits long,
    // cannot fit in what is left of the stream, so no damaged count makes the caller allocate.
    int32_t SyncVectorSize(size_t size, int64_t minElementBits);

    // Object tables. GetIdForWrite returns the id of an object met before, or enters a new one and returns -1.
    RefCount* GetRefCountForRead(int32_t id) const;
    void AddRefCountForRead(RefCount* object);
    int32_t GetIdForWrite(RefCount* object);

    // Nesting of objects being loaded, bounded so that a damaged stream cannot exhaust the stack.
    class ObjectScope {
    public:
        explicit ObjectScope(DataSync& sync);
        ~ObjectScope() { --mSync.mObjectDepth; }
        ObjectScope(const ObjectScope&) = delete;
        ObjectScope& operator=(const ObjectScope&) = delete;

    private:
        DataSync& mSync;
    };

private:
    DataReader* mReader = nullptr;
    std::vector<RefCountPtr<RefCount>> mReadObjects;
    bool mCloseBorrowed = true;
    bool mOwned = false;
    std::map<RefCount*, int32_t> mWrittenIds;
    std::vector<RefCountPtr<RefCount>> mWrittenObjects;
    uint32_t mMode = 0;
    int32_t mVersion = 0;
    DataWriter* mWriter = nullptr;
    int mObjectDepth = 0;
};

[[noreturn]] void ThrowObjectTypeMismatch(int32_t id);

// Generic vector form: the count, then each element through syncElement. Loading empties the vector before it
// reads the count (also when the count is then refused) and builds every element from a zero value before
// syncing it.
template <class T, class SyncElement>
void SyncVector(DataSync& sync, std::vector<T>& values, int64_t minElementBits, SyncElement syncElement) {
    if (sync.IsReading()) {
        values.clear();
    }
    int32_t count = sync.SyncVectorSize(values.size(), minElementBits);
    if (sync.IsReading()) {
        values.reserve(static_cast<size_t>(count));
        for (int32_t i = 0; i < count; ++i) {
            values.emplace_back();
            syncElement(values.back());
        }
    } else {
        for (T& value : values) {
            syncElement(value);
        }
    }
}

void SyncIntVector(DataSync& sync, std::vector<int32_t>& values);
void SyncCharVector(DataSync& sync, std::vector<char>& values);
void SyncCharVector(DataSync& sync, std::vector<uint8_t>& values);
void SyncFloatVector(DataSync& sync, std::vector<float>& values);

// An object reference: -2 for null, -1 followed by the object's own record (T::Sync) the first time an
// object is met, its id afterwards. Loading creates new objects with T's default constructor and refuses an id
// that names an object of another type.
template <class T> void SyncRefCountPtr(DataSync& sync, RefCountPtr<T>& pointer) {
    if (sync.IsWriting()) {
        int32_t id = pointer ? sync.GetIdForWrite(pointer.Get()) : -2;
        sync.SyncLong(id);
        if (id == -1) {
            pointer->Sync(sync);
        }
        return;
    }
    int32_t id = 0;
    sync.SyncLong(id);
    if (id == -2) {
        pointer = nullptr;
    } else if (id == -1) {
        DataSync::ObjectScope scope(sync);
        T* object = new T();
        pointer = object;
        sync.AddRefCountForRead(object);
        object->Sync(sync);
    } else {
        T* object = dynamic_cast<T*>(sync.GetRefCountForRead(id));
        if (object == nullptr) {
            ThrowObjectTypeMismatch(id);
        }
        pointer = object;
    }
}

} // namespace Lumo
