/*
 * Animation timing over an image's cels. Compute must run after the type, frame delay, per-frame
 * delays and any frame map are set, and before GetFrame. It fixes the frame count, builds the
 * ping-pong map, fills in unset delays and sums the cycle length. GetFrame wraps a time into that
 * cycle, walks the delays to a frame index and finally maps that index through the frame map.
 */
#include "graphics/ImageAnimInfo.h"
#include <algorithm>
#include <cstddef>
#include <cstdint>

namespace Lumo {

ImageAnimInfo::ImageAnimInfo() = default;

// Negative frames are ignored.
void ImageAnimInfo::SetPerFrameDelay(int frame, int delay) {
    if (frame < 0)
        return;
    if (mPerFrameDelays.size() < size_t(frame) + 1)
        mPerFrameDelays.resize(size_t(frame) + 1, 0);
    mPerFrameDelays[size_t(frame)] = delay;
}

void ImageAnimInfo::Compute(int frameCount, int firstFrameDelay, int lastFrameDelay) {
    // The frame count and frame delay are kept at 1 or more, so GetFrame never divides by zero.
    mFrameCount = frameCount > 0 ? frameCount : 1;
    if (mFrameDelay <= 0)
        mFrameDelay = 1;
    // Example: 4 frames give the map 0,1,2,3,2,1. That is six frames, so the ends are not shown
    // twice when the cycle wraps.
    if (mType == ANIM_PING_PONG && mFrameCount >= 2) {
        mFrameMap.clear();
        for (int i = 0; i < mFrameCount; ++i)
            mFrameMap.push_back(i);
        for (int i = mFrameCount - 2; i >= 1; --i)
            mFrameMap.push_back(i);
    }
    // The map length becomes the frame count, for a map set from outside as well.
    if (!mFrameMap.empty())
        mFrameCount = int32_t(mFrameMap.size());
    if (firstFrameDelay > 0)
        SetPerFrameDelay(0, firstFrameDelay);
    if (lastFrameDelay > 0)
        SetPerFrameDelay(mFrameCount - 1, lastFrameDelay);
    // Delays come from data files: the total is summed wide and kept to the largest time an int can hold.
    int64_t total = 0;
    if (mPerFrameDelays.empty()) {
        total = int64_t(mFrameCount) * mFrameDelay;
    } else {
        // The delay list is resized to the frame count. Missing or non-positive delays take the
        // default delay.
        mPerFrameDelays.resize(size_t(mFrameCount), 0);
        for (int32_t& delay : mPerFrameDelays) {
            if (delay <= 0)
                delay = mFrameDelay;
            total += delay;
        }
    }
    mTotalTime = int32_t(std::min<int64_t>(total, INT32_MAX));
}

int ImageAnimInfo::GetFrame(int time) const {
    const int lastFrame = mFrameCount - 1;
    int frame;
    if (mType == ANIM_ONCE && time >= mTotalTime) {
        frame = lastFrame;
    } else if (mTotalTime <= 0) {
        // Never computed: there is no time to divide by, so the first frame stands.
        frame = 0;
    } else {
        // Wraps the time into one cycle, with negative times included. Example: total 60 and time
        // -10 give 50.
        int t = time % mTotalTime;
        if (t < 0)
            t += mTotalTime;
        if (mPerFrameDelays.empty()) {
            // Example: delay 10 and t 35 give frame 3.
            frame = (t / (mFrameDelay > 0 ? mFrameDelay : 1)) % mFrameCount;
        } else {
            // Example: delays 10, 20, 10 and t 25 give 25 - 10 = 15, then 15 - 20 < 0, so frame 1.
            frame = lastFrame;
            for (size_t i = 0; i < mPerFrameDelays.size(); ++i) {
                t -= mPerFrameDelays[i];
                if (t < 0) {
                    frame = int(i);
                    break;
                }
            }
        }
    }
    // A frame outside the map uses the map's last entry.
    if (!mFrameMap.empty()) {
        if (frame < 0 || size_t(frame) >= mFrameMap.size())
            frame = int(mFrameMap.size()) - 1;
        return mFrameMap[size_t(frame)];
    }
    return frame;
}

} // namespace Lumo
