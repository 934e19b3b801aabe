/*
 * Implements the recording sound manager and its channels. Each channel writes a text line into
 * its manager's mCalls for every operation and keeps playing and released flags, and the manager
 * owns every channel it hands out.
 */
#include "RecordingSound.h"

#include <cstdio>

namespace TestSupport {

namespace {

// Formats one id and one number with %g into a 96-byte buffer, so 0.5 prints as "0.5" and 2.0 as
// "2".
std::string Line(const char* format, int id, double value) {
    char text[96];
    std::snprintf(text, sizeof text, format, id, value);
    return text;
}

} // namespace

RecordingSoundInstance::RecordingSoundInstance(RecordingSoundManager& manager, int id) : mId(id), mManager(manager) {}

void RecordingSoundInstance::Release() {
    mReleased = true;
    mPlaying = false;
    mManager.mCalls.push_back("release " + std::to_string(mId));
}

void RecordingSoundInstance::AdjustPitch(double semitones) {
    mManager.mCalls.push_back(Line("pitch %d %g", mId, semitones));
}

void RecordingSoundInstance::SetVolume(double volume) {
    mManager.mCalls.push_back(Line("volume %d %g", mId, volume));
}

void RecordingSoundInstance::SetPan(int pan) {
    mManager.mCalls.push_back("pan " + std::to_string(mId) + " " + std::to_string(pan));
}

bool RecordingSoundInstance::Play(bool looping, bool autoRelease) {
    mPlaying = true;
    mManager.mPlayed.push_back(mId);
    // Boolean arguments print through std::to_string as 0 or 1.
    mManager.mCalls.push_back("play " + std::to_string(mId) + " looping=" + std::to_string(looping) +
                              " auto=" + std::to_string(autoRelease));
    return true;
}

bool RecordingSoundInstance::PlayOnce(bool, bool autoRelease) {
    mPlaying = true;
    mManager.mPlayed.push_back(mId);
    mManager.mCalls.push_back("playonce " + std::to_string(mId) + " auto=" + std::to_string(autoRelease));
    return true;
}

void RecordingSoundInstance::Stop(bool reset) {
    mPlaying = false;
    mManager.mCalls.push_back("stop " + std::to_string(mId) + " reset=" + std::to_string(reset));
}

Lumo::SoundInstance* RecordingSoundManager::GetSoundInstance(int id) {
    mCalls.push_back("get " + std::to_string(id));
    // The "get" line is recorded even when no channel is given out.
    if (mNoChannels)
        return nullptr;
    // Every request makes a new channel, even for an id already seen; the unique_ptr keeps the
    // returned pointer valid for as long as the manager lives.
    mChannels.push_back(std::make_unique<RecordingSoundInstance>(*this, id));
    return mChannels.back().get();
}

int RecordingSoundManager::OpenChannels() const {
    int open = 0;
    // Counts only channels whose Release has not run; Stop does not close a channel.
    for (const auto& channel : mChannels)
        open += channel->mReleased ? 0 : 1;
    return open;
}

} // namespace TestSupport
