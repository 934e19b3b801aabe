/*
 * Runs a neon flicker as a cycle advanced once per tick: a random idle countdown, then
 * flickerLength ticks of random on and off, and then a new countdown drawn once the flicker is
 * over. The zap sound plays on the tick the countdown reaches zero.
 */
#include "game/ui/FlickerTimer.h"

#include "app/LumoAppBase.h"
#include "base/SystemServices.h"
#include "game/model/GameGlobals.h"
#include "game/model/ResourceIds.h"
#include "game/model/SoundMgr.h"

namespace Mervale {

FlickerTimer::FlickerTimer() = default;

void FlickerTimer::SetSound(SoundMgr* soundMgr, float soundPan) {
    sounds = soundMgr;
    pan = soundPan;
}

bool FlickerTimer::Update(bool soundAllowed) {
    const bool before = flickerOn;
    // Clearing everything sends the first tick after focus returns into the last branch, which
    // draws a fresh wait.
    if (Lumo::gApp == nullptr || !Lumo::gApp->mHasFocus) {
        flickerOn = false;
        countdown = 0;
        flickerLeft = 0;
    } else if (countdown > 0) {
        if (--countdown == 0) {
            if (sounds != nullptr && soundAllowed) {
                SoundRequest zap;
                zap.soundId = FetchSoundById(SOUND_ZAPPY1_ID + Lumo::RandomNext() % 5);
                zap.minInterval = 5;
                zap.pan = pan;
                sounds->Play(zap);
            }
            flickerLeft = flickerLength;
        }
    } else if (flickerLeft > 0) {
        --flickerLeft;
        flickerOn = (Lumo::RandomNext() & 1) != 0;
    } else {
        flickerOn = false;
        // With the defaults, the wait is 300 to 1099 ticks. The touch values take effect only from
        // the next wait onwards, which is then 3000 to 8999 ticks.
        countdown = idleBase + (idleRange != 0 ? Lumo::RandomNext() % idleRange : 0);
        if (IsTouchInterface()) {
            idleBase = 3000;
            idleRange = 6000;
        }
    }
    return flickerOn != before;
}

} // namespace Mervale
