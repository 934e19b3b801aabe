// Animation over an image's cels: once, ping-pong or none, with a default frame delay, optional per-frame
// delays and an optional frame-to-cel map. Times are in updates (10 ms each).
#pragma once

#include <cstdint>
#include <vector>

namespace Lumo {

enum ImageAnimType { ANIM_NONE = 0, ANIM_ONCE = 1, ANIM_PING_PONG = 2 };

class ImageAnimInfo {
public:
    // Type none, frame delay 1, frame count 1, no per-frame delays, no frame map, total time 0.
    ImageAnimInfo();

    // Grows the per-frame delays to frame + 1 entries (new ones 0) when shorter, then stores the delay.
    void SetPerFrameDelay(int frame, int delay);
    // Derives the frame map (ping-pong), the first and last frame delays (when above 0) and the total time.
    void Compute(int frameCount, int firstFrameDelay, int lastFrameDelay);
    // The cel to show at a time; a once animation stays on its last cel from the total time on.
    int GetFrame(int time) const;

    int32_t mType = ANIM_NONE;
    int32_t mFrameDelay = 1;
    int32_t mFrameCount = 1;
    std::vector<int32_t> mPerFrameDelays;
    std::vector<int32_t> mFrameMap;
    int32_t mTotalTime = 0;
};

} // namespace Lumo
