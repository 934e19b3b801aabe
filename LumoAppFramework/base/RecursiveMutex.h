// RecursiveMutex: a recursive pthread mutex for the process-wide locks, and AutoLock, which holds one for a scope.
#pragma once
#include <pthread.h>

namespace Lumo {

class RecursiveMutex {
public:
    RecursiveMutex();
    ~RecursiveMutex();
    RecursiveMutex(const RecursiveMutex&) = delete;
    RecursiveMutex& operator=(const RecursiveMutex&) = delete;

    // The thread that holds the mutex may lock it again; each Lock needs its own Unlock.
    void Lock();
    void Unlock();

private:
    pthread_mutex_t mMutex;
};

class AutoLock {
public:
    explicit AutoLock(RecursiveMutex& mutex) : mMutex(mutex) { mMutex.Lock(); }
    ~AutoLock() { mMutex.Unlock(); }
    AutoLock(const AutoLock&) = delete;
    AutoLock& operator=(const AutoLock&) = delete;

private:
    RecursiveMutex& mMutex;
};

} // namespace Lumo
