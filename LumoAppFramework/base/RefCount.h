// Intrusive reference counting: RefCount is the base of every shared object, RefCountPtr the pointer that
// holds one reference. Every count change takes one process-wide lock.
#pragma once
#include <cstdint>
#include <utility>

namespace Lumo {

// Add or remove one under the reference-count lock; the new value is returned.
int32_t LockedIncrement(int32_t* value);
int32_t LockedDecrement(int32_t* value);

class RefCount {
public:
    RefCount() = default;
    // A copy is a new object: nobody holds a reference to it yet.
    RefCount(const RefCount&) : refCount(0) {}
    RefCount& operator=(const RefCount&) { return *this; }
    virtual ~RefCount();

    // Drops one reference; at 0 or below the object deletes itself (also one that was never referenced).
    // A null object is ignored.
    static void Release(RefCount* object);

    int32_t GetRefCount() const;

    // References held; adding one is LockedIncrement(&refCount).
    int32_t refCount = 0;
};

template <class T> class RefCountPtr {
public:
    RefCountPtr() = default;
    RefCountPtr(T* object) : mObject(object) { AddRef(mObject); }
    RefCountPtr(const RefCountPtr& other) : mObject(other.mObject) { AddRef(mObject); }
    template <class U> RefCountPtr(const RefCountPtr<U>& other) : mObject(other.Get()) { AddRef(mObject); }
    RefCountPtr(RefCountPtr&& other) noexcept : mObject(other.mObject) { other.mObject = nullptr; }
    ~RefCountPtr() { RefCount::Release(mObject); }

    // Assigning the object already held changes nothing. Otherwise the new object gains its reference before
    // the old one is released, so that the old object's destructor can never free the new one first.
    T* operator=(T* object) {
        if (object != mObject) {
            AddRef(object);
            T* old = mObject;
            mObject = object;
            RefCount::Release(old);
        }
        return object;
    }
    RefCountPtr& operator=(const RefCountPtr& other) {
        *this = other.mObject;
        return *this;
    }
    template <class U> RefCountPtr& operator=(const RefCountPtr<U>& other) {
        *this = other.Get();
        return *this;
    }
    RefCountPtr& operator=(RefCountPtr&& other) noexcept {
        if (this != &other) {
            T* old = mObject;
            mObject = other.mObject;
            other.mObject = nullptr;
            RefCount::Release(old);
        }
        return *this;
    }

    T* Get() const { return mObject; }
    T* operator->() const { return mObject; }
    T& operator*() const { return *mObject; }
    operator T*() const { return mObject; }

private:
    static void AddRef(T* object) {
        if (object != nullptr)
            LockedIncrement(&object->refCount);
    }

    T* mObject = nullptr;
};

} // namespace Lumo
