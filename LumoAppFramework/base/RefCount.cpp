#include "base/RefCount.h"
#include "base/RecursiveMutex.h"
#include <new>

namespace Lumo {

namespace {

// The reference-count lock is built on first use and never destroyed: counted objects held by static
// variables are released by destructors that run at exit in any order, and each of them still takes it.
RecursiveMutex& RefCountMutex() {
    alignas(RecursiveMutex) static unsigned char storage[sizeof(RecursiveMutex)];
    static RecursiveMutex* mutex = new (storage) RecursiveMutex();
    return *mutex;
}

// Built while static data is initialised, so the lock exists before main even when no count changes earlier.
[[maybe_unused]] RecursiveMutex& gRefCountMutexAtStart = RefCountMutex();

} // namespace

int32_t LockedIncrement(int32_t* value) {
    RecursiveMutex& mutex = RefCountMutex();
    mutex.Lock();
    int32_t result = ++*value;
    mutex.Unlock();
    return result;
}

int32_t LockedDecrement(int32_t* value) {
    RecursiveMutex& mutex = RefCountMutex();
    mutex.Lock();
    int32_t result = --*value;
    mutex.Unlock();
    return result;
}

RefCount::~RefCount() = default;

void RefCount::Release(RefCount* object) {
    if (object == nullptr)
        return;
    if (LockedDecrement(&object->refCount) <= 0)
        delete object;
}

int32_t RefCount::GetRefCount() const {
    RecursiveMutex& mutex = RefCountMutex();
    mutex.Lock();
    int32_t result = refCount;
    mutex.Unlock();
    return result;
}

} // namespace Lumo
