// The game's effects: one-shot sounds, and a player that holds back a repeat of the same sound and pitch
// within a minimum number of updates and plays sounds after a delay counted in updates.
#pragma once

#include <list>
#include <map>
#include <utility>

namespace Mervale {

struct SoundRequest {
    SoundRequest() = default;
    void Reset() { *this = SoundRequest(); }

    // Updates to wait before playing; 0 or less plays at once.
    int delay = 0;
    // Non-zero plays through the channel's second play operation.
    int playVariant = 0;
    // Updates between two plays of the same sound and pitch; below 1 nothing is held back.
    int minInterval = 1;
    // Applied only when not 0.
    float pan = 0;
    // Semitones; applied only when not 0.
    float pitch = 0;
    int soundId = -1;
    // Applied only when not 1.
    float volume = 1.0f;
};

class SoundMgr {
public:
    SoundMgr();
    virtual ~SoundMgr();

    // Queued when its delay is above 0, else played now.
    void Play(const SoundRequest& request);
    void Request(int soundId, int minInterval);
    void PlayDelayed(int soundId, int delay, int minInterval);
    // Plays unless the same sound and pitch played fewer than minInterval updates ago.
    void PlayNow(const SoundRequest& request);
    // Once per update: plays the queued requests whose delay runs out, in queue order.
    void Update();
    // Drops every queued request; the record of past plays stays.
    void Clear() { pending.clear(); }

    struct LastPlay {
        SoundRequest request;
        int updateCount;
    };
    // By sound and pitch.
    std::map<std::pair<int, float>, LastPlay> lastPlays;
    std::list<SoundRequest> pending;
};

// Plays a sound once on the application, without holding back or delay.
void PlaySound(int soundId);

} // namespace Mervale
