// The memory purge: holders that can reload what they give up (images, decoded sounds) offer themselves as
// candidates, and the least recently used are asked to free memory until enough has gone. The memory-use scope
// reports the change of one image's memory size to the application's accounting.
#pragma once

#include <cstdint>

namespace Lumo {

class MemoryImage;

// Frees what the holder can give up and returns the bytes freed.
using PurgeCallback = uint32_t (*)(void* data);

struct PurgeCandidate {
    PurgeCandidate(int32_t priorityValue, void* candidateData, PurgeCallback purge)
        : data(candidateData), priority(priorityValue), callback(purge) {}

    // Lower priorities (older last-use frame numbers) go first.
    bool operator<(const PurgeCandidate& other) const { return priority < other.priority; }

    void* data;
    // The frame number of the holder's last use.
    int32_t priority;
    PurgeCallback callback;
};

// Frees at least the given number of bytes when the candidates allow, oldest use first. Runs wholly under the
// application mutex; callable from either thread.
void PurgeMemory(uint32_t bytes);

// Adds delta bytes to the application's memory accounting.
void ReportMemoryUsage(int delta);

// Brackets work on one image: the outermost scope on an image stamps it as used now and, at its end, reports
// the change of the image's memory size. Nested scopes on the same image do nothing.
class MemoryUseScope {
public:
    explicit MemoryUseScope(MemoryImage* image);
    ~MemoryUseScope();
    MemoryUseScope(const MemoryUseScope&) = delete;
    MemoryUseScope& operator=(const MemoryUseScope&) = delete;

private:
    MemoryImage* mImage;
    int32_t mSizeBefore = 0;
    bool mOwnsMark = false;
};

} // namespace Lumo
