// The flicker of one part of a neon sign: steady for a random while, then a burst of random on and off with a
// zap sound. A plain value the owner updates once per tick and asks whether to redraw.
#pragma once

namespace Mervale {

class SoundMgr;

class FlickerTimer {
public:
    FlickerTimer();

    // Where the zap plays (null: silent) and at which stereo pan (-1 left to 1 right).
    void SetSound(SoundMgr* sounds, float pan);
    // One tick; soundAllowed lets the zap play. Without the application's input focus everything is cleared.
    // True when the flicker state changed.
    bool Update(bool soundAllowed);

    // The state the owner draws: random during a flicker, false otherwise.
    bool flickerOn = false;
    // Ticks left of the current flicker.
    int flickerLeft = 0;
    // Ticks one flicker lasts.
    int flickerLength = 50;
    // The wait between flickers is idleBase + RandomNext() mod idleRange ticks.
    int idleBase = 300;
    int idleRange = 800;
    // Ticks until the next flicker starts.
    int countdown = 0;
    float pan = 0;
    SoundMgr* sounds = nullptr;
};

} // namespace Mervale
