#include "base/RecursiveMutex.h"
#include <cstdio>
#include <cstdlib>

namespace Lumo {

RecursiveMutex::RecursiveMutex() {
    pthread_mutexattr_t attributes;
    pthread_mutexattr_init(&attributes);
    pthread_mutexattr_settype(&attributes, PTHREAD_MUTEX_RECURSIVE);
    int result = pthread_mutex_init(&mMutex, &attributes);
    pthread_mutexattr_destroy(&attributes);
    // Running on without the lock would corrupt whatever it guards; there is no sound way to go on.
    if (result != 0) {
        std::fprintf(stderr, "RecursiveMutex: pthread_mutex_init failed (%d)\n", result);
        std::abort();
    }
}

RecursiveMutex::~RecursiveMutex() {
    pthread_mutex_destroy(&mMutex);
}

void RecursiveMutex::Lock() {
    pthread_mutex_lock(&mMutex);
}

void RecursiveMutex::Unlock() {
    pthread_mutex_unlock(&mMutex);
}

} // namespace Lumo
