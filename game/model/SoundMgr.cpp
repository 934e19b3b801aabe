/*
 * Turns sound requests into played channels. Play queues a request that has a positive delay and
 * sends any other straight to PlayNow. PlayNow fetches a channel from the application's sound
 * manager, applies volume, pitch and pan, and plays it unless the same sound and pitch played too
 * recently. lastPlays holds, for each sound id and pitch pair, the update count of its last play.
 * Update counts the queued delays down once per call and hands each due request to PlayNow.
 */
#include "game/model/SoundMgr.h"

#include "app/LumoAppBase.h"
#include "audio/SoundManager.h"

namespace Mervale {

SoundMgr::SoundMgr() = default;
SoundMgr::~SoundMgr() = default;

void SoundMgr::Play(const SoundRequest& request) {
    if (request.delay > 0)
        pending.push_back(request);
    else
        PlayNow(request);
}

// Delay stays 0 here, so the request never enters the queue.
void SoundMgr::Request(int soundId, int minInterval) {
    SoundRequest request;
    request.soundId = soundId;
    request.minInterval = minInterval;
    PlayNow(request);
}

void SoundMgr::PlayDelayed(int soundId, int delay, int minInterval) {
    SoundRequest request;
    request.soundId = soundId;
    request.delay = delay;
    request.minInterval = minInterval;
    Play(request);
}

void SoundMgr::PlayNow(const SoundRequest& request) {
    if (Lumo::gApp == nullptr || Lumo::gApp->mSoundManager == nullptr)
        return;
    Lumo::SoundInstance* channel = Lumo::gApp->mSoundManager->GetSoundInstance(request.soundId);
    if (channel == nullptr)
        return;
    if (request.volume != 1.0f)
        channel->SetVolume(request.volume);
    if (request.pitch != 0)
        channel->AdjustPitch(request.pitch);
    if (request.pan != 0)
        channel->SetPan(static_cast<int>(request.pan * 10000));
    // The application's update counter is the clock, so minInterval is counted in its updates.
    int now = Lumo::gApp->mUpdateCount;
    std::pair<int, float> key(request.soundId, request.pitch);
    auto found = lastPlays.find(key);
    // With an interval below 1 the sound always plays, but the time is still recorded, so a later
    // request with an interval sees this play.
    if (request.minInterval < 1) {
        if (found == lastPlays.end())
            lastPlays.emplace(key, LastPlay{request, now});
        else
            found->second.updateCount = now;
    } else if (found == lastPlays.end()) {
        lastPlays.emplace(key, LastPlay{request, now});
    } else {
        // Example: last play at update 100 and minInterval 5. At update 103 the gap of 3 is below
        // 5 and the play is dropped. At 105 it plays and 105 is stored.
        if (now - found->second.updateCount < request.minInterval) {
            // Held back: the channel goes straight back, so it does not occupy one of the few there are.
            channel->Release();
            return;
        }
        found->second.updateCount = now;
    }
    if (request.playVariant != 0)
        channel->PlayOnce(true, true);
    else
        channel->Play(false, true);
}

void SoundMgr::Update() {
    for (auto request = pending.begin(); request != pending.end();) {
        int delay = request->delay;
        request->delay = delay - 1;
        // A delay of 1 or less is due now. Example: a delay of 3 goes to 2, then to 1, and plays
        // on the third call.
        if (delay >= 2) {
            ++request;
            continue;
        }
        // The request is copied before erase, because erase frees the node the iterator points to.
        SoundRequest due = *request;
        request = pending.erase(request);
        PlayNow(due);
    }
}

// Bypasses both lastPlays and the queue.
void PlaySound(int soundId) {
    if (Lumo::gApp != nullptr)
        Lumo::gApp->PlaySample(soundId);
}

} // namespace Mervale
