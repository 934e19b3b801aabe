/*
 * Plays a cel animation of a picture now and then, with random pauses in between. SetImage records
 * the picture and its cel count, and SetAnimation builds an ImageAnimInfo from the mode string and
 * starts a pause. Each Update first counts the pause down while showing nothing, then steps a run
 * tick through the animation's frames and draws a new pause when the run ends. Draw shows
 * whichever cel Update left. SetImage must come before SetAnimation, because the animation is
 * computed from the cel count.
 */
#include "game/ui/AnimHelper.h"

#include "base/StringUtils.h"
#include "base/SystemServices.h"
#include "graphics/Graphics.h"
#include "graphics/Image.h"
#include "graphics/ImageAnimInfo.h"

#include <cstdio>
#include <sstream>

namespace Mervale {

AnimHelper::AnimHelper() = default;

AnimHelper::~AnimHelper() = default;

void AnimHelper::SetImage(Lumo::Image* image, int x, int y) {
    mImage = image;
    mCelCount = image != nullptr ? image->GetCelCount() : 0;
    mX = x;
    mY = y;
}

void AnimHelper::DrawPause() {
    // A pause is pauseBase plus a random share of pauseRange; for example, a base of 100 and a
    // range of 50 give 100 to 149 ticks.
    mPause = mPauseBase;
    if (mPauseRange != 0)
        mPause += Lumo::RandomNext() % mPauseRange;
}

void AnimHelper::SetAnimation(const std::string& mode, int pauseBase, int pauseRange, int ticksPerCell) {
    mPauseBase = pauseBase;
    mPauseRange = pauseRange;
    if (ticksPerCell > 0)
        mTicksPerCell = ticksPerCell;
    // Each call replaces the previous animation outright.
    mAnimation = std::make_unique<Lumo::ImageAnimInfo>();
    mAnimation->mFrameDelay = mTicksPerCell;
    if (Lumo::CompareNoCase(mode.c_str(), "once") == 0) {
        mAnimation->mType = Lumo::ANIM_ONCE;
    } else if (Lumo::CompareNoCase(mode.c_str(), "pingpong") == 0) {
        mAnimation->mType = Lumo::ANIM_PING_PONG;
    } else {
        // A cell list: each entry a 1-based cel and an optional hold; the cel is stored 0-based, so a listed
        // -1 becomes -2 and shows nothing for its hold.
        mAnimation->mType = Lumo::ANIM_ONCE;
        std::istringstream entries(mode);
        std::string entry;
        while (std::getline(entries, entry, ',')) {
            int cel = 0;
            int hold = 0;
            std::sscanf(entry.c_str(), "%d:%d", &cel, &hold);
            // The hold goes to the index the entry is about to take. For "3:10,5", frame 0 is cel
            // 2 with hold 10, and frame 1 is cel 4 with hold 0; an unparsable entry keeps cel 0
            // and shows nothing.
            mAnimation->SetPerFrameDelay(int(mAnimation->mFrameMap.size()), hold);
            mAnimation->mFrameMap.push_back(cel - 1);
        }
    }
    // Uses the cel count that SetImage recorded.
    mAnimation->Compute(mCelCount, 0, 0);
    DrawPause();
    mRunTick = 0;
    // With no pause, the first frame shows at once; otherwise the cel stays as it was until Update
    // runs.
    if (mPause == 0)
        mCell = ShownCel(mAnimation->GetFrame(0));
}

int AnimHelper::ShownCel(int frame) const {
    // With 4 cels, frames 0 to 3 are shown, while -2 or 4 give -1.
    return frame >= 0 && frame < mCelCount ? frame : -1;
}

bool AnimHelper::Update() {
    const int before = mCell;
    if (mPause > 0) {
        mCell = -1;
        --mPause;
    } else if (mAnimation) {
        ++mRunTick;
        mCell = mAnimation->GetFrame(mRunTick);
        // The frame of the last tick is still shown; the pause drawn here begins on the next
        // Update.
        if (mRunTick >= mAnimation->mTotalTime) {
            mRunTick = 0;
            DrawPause();
        }
        mCell = ShownCel(mCell);
    }
    // Compared with the cel from before this tick, so the owner redraws only when the cel changes.
    return mCell != before;
}

void AnimHelper::Draw(Lumo::Graphics* g) {
    if (mCell < 0 || mImage == nullptr)
        return;
    g->DrawImage(mImage, mX, mY, mImage->GetCelRect(mCell));
}

} // namespace Mervale
