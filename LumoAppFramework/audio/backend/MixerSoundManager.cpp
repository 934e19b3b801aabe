/*
 * Runs sound ids and channels on the mixer. An info reads a whole file and decodes it into one
 * AudioSample. Each instance owns one MixerVoice that NewSoundInstance points at that sample and
 * adds to the mixer's table, and the voice leaves the table when the instance is destroyed. Voices
 * and tables change only inside an AudioDeviceLock. Instances recognise their info by the sample's
 * serial number.
 */
#include "audio/backend/MixerSoundManager.h"

#include "app/LumoAppBase.h"
#include "audio/backend/AudioDevice.h"
#include "audio/backend/AudioMixer.h"
#include "audio/backend/AudioSample.h"
#include "base/DebugTrace.h"
#include "base/PFile.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace Lumo {

namespace {

// The whole file as one block: an archive member first (an inflated member's block is taken over, not copied),
// else the disk file. False when neither can be read.
bool ReadWholeFile(const std::string& path, std::unique_ptr<uint8_t[]>& block, size_t& size) {
    // An archive member is tried before the disk file with the same path.
    PFILE* file = nullptr;
    if (PakInterface* pak = GetPakInterface())
        file = pak->FOpen(path.c_str(), "rb", true);
    if (!file)
        file = StdioFile::New(path.c_str(), "rb");
    if (!file)
        return false;
    bool done = false;
    MemFile* memory = file->AsMemFile();
    // An owned memory file's block is taken as it is and its ownership flag is cleared, so the
    // block has a single owner.
    if (memory && memory->OwnsData() && memory->GetData()) {
        size = size_t(std::max(0, memory->GetSize()));
        block.reset(memory->GetData());
        memory->SetOwnsData(false);
        done = true;
    } else if (file->Seek(0, SEEK_END) == 0) {
        const int32_t length = file->Tell();
        if (length >= 0 && file->Seek(0, SEEK_SET) == 0) {
            size = size_t(length);
            // At least one byte is allocated, so an empty file still gets a block; success needs
            // every byte to be read.
            block.reset(new uint8_t[size > 0 ? size : 1]);
            done = file->Read(block.get(), 1, length) == length;
        }
    }
    PFileClose(file);
    return done;
}

} // namespace

// MixerSoundInfo

MixerSoundInfo::MixerSoundInfo() = default;

MixerSoundInfo::~MixerSoundInfo() {
    FreeSample();
}

void MixerSoundInfo::FreeSample() {
    if (!mSample)
        return;
    // Voices still pointing at the sample are detached and the data freed while the callback cannot run.
    AudioDeviceLock lock;
    if (AudioMixer* mixer = GetAudioMixer())
        mixer->DetachSample(mSample.get());
    // Freed inside the lock, so the callback cannot read the data while it goes away.
    mSample.reset();
}

bool MixerSoundInfo::Load(const std::string& path) {
    std::unique_ptr<uint8_t[]> block;
    size_t size = 0;
    if (!ReadWholeFile(path, block, size)) {
        DebugLog("Sound %s could not be read", path.c_str());
        return false;
    }
    std::string error;
    std::unique_ptr<AudioSample> sample = DecodeSoundFile(std::move(block), size, error);
    if (!sample) {
        DebugLog("Sound %s could not be decoded: %s", path.c_str(), error.c_str());
        return false;
    }
    // The old sample is freed only after the new one has decoded, so a failed load keeps it.
    FreeSample();
    mSample = std::move(sample);
    return true;
}

int MixerSoundInfo::GetByteSize() {
    if (!mSample)
        return 0;
    return int(std::min<size_t>(mSample->GetByteSize(), INT32_MAX));
}

bool MixerSoundInfo::GetFormat(int& length, int& channels, int& rate, int& bitsPerSample) {
    // Refuses a size that an int cannot hold instead of truncating it.
    if (!mSample || mSample->GetByteSize() > size_t(INT32_MAX))
        return false;
    length = int(mSample->GetByteSize());
    channels = mSample->GetChannels();
    rate = mSample->GetRate();
    bitsPerSample = mSample->GetBitsPerSample();
    return true;
}

bool MixerSoundInfo::WriteRawData(uint8_t* destination, int length) {
    // Copies the first length bytes in the sample's own format; a length of 0 copies nothing and
    // succeeds.
    if (!mSample || length < 0 || size_t(length) > mSample->GetByteSize())
        return false;
    std::memcpy(destination, mSample->GetData(), size_t(length));
    return true;
}

uint64_t MixerSoundInfo::GetSampleSerial() const {
    return mSample ? mSample->GetSerial() : 0;
}

// MixerSoundInstance

MixerSoundInstance::MixerSoundInstance(MixerSoundManager* manager, MixerSoundInfo* info, MixerVoice* voice)
    : mManager(manager), mVoice(voice), mSampleSerial(info->GetSampleSerial()),
      mSampleRate(info->GetSample() ? info->GetSample()->GetRate() : 0) {}

MixerSoundInstance::~MixerSoundInstance() {
    {
        // The voice leaves the table inside the lock before it is deleted, so the callback never
        // reaches a deleted voice.
        AudioDeviceLock lock;
        if (AudioMixer* mixer = GetAudioMixer())
            mixer->RemoveVoice(mVoice);
    }
    delete mVoice;
}

void MixerSoundInstance::AdjustPitch(double semitones) {
    if (mSampleRate <= 0)
        return;
    // 1.0594631 is about 2^(1/12): +12 semitones doubles the rate, so a 22050 Hz sample plays at
    // 44100 Hz with step 2^32.
    const float frequency = float(mSampleRate) * std::pow(1.0594631f, float(semitones));
    const uint64_t step = StepForFrequency(frequency);
    // A step of 0 keeps the previous pitch.
    if (step == 0)
        return;
    AudioDeviceLock lock;
    mVoice->step = step;
}

bool MixerSoundInstance::Play(bool looping, bool autoRelease) {
    // Read before BeginPlay: a paused voice resumes where it stood with its loop flag, and any
    // other voice restarts at frame 0.
    const bool wasPaused = mPaused;
    BeginPlay(autoRelease);
    AudioDeviceLock lock;
    // A voice whose sample was detached reports success but stays silent.
    if (!mVoice->sample)
        return true;
    if (!wasPaused) {
        mVoice->loop = looping;
        mVoice->position = 0;
    }
    mVoice->state = MixerVoice::PLAYING;
    return true;
}

void MixerSoundInstance::Stop(bool reset) {
    NoteStop(reset);
    AudioDeviceLock lock;
    // Only a playing voice becomes PAUSED; one that ran off its end stays STOPPED.
    if (mVoice->state == MixerVoice::PLAYING)
        mVoice->state = MixerVoice::PAUSED;
}

bool MixerSoundInstance::IsPlaying() {
    // The mixer sets a voice that reaches its end to STOPPED, so this turns false without any call
    // to Stop.
    return mStarted && !mPaused && mVoice->state == MixerVoice::PLAYING;
}

void MixerSoundInstance::ApplyVolume() {
    const float volume = float(mBaseVolume * mVolume * mManager->GetMasterVolume());
    AudioDeviceLock lock;
    mVoice->volume = volume;
}

// A voice has one volume for both sides, so there is no pan to set.
void MixerSoundInstance::ApplyPan() {}

bool MixerSoundInstance::UsesSoundInfo(DefSoundInfo* info) {
    MixerSoundInfo* mixerInfo = dynamic_cast<MixerSoundInfo*>(info);
    // Serial 0, meaning no sample, never matches, and a reloaded info has a new serial.
    return mixerInfo && mSampleSerial != 0 && mixerInfo->GetSampleSerial() == mSampleSerial;
}

// MixerSoundManager

MixerSoundManager::MixerSoundManager(LumoAppBase* app) : DefSoundManager(app) {
    if (AcquireAudioDevice()) {
        InitSounds();
        mInitialized = true;
    }
}

MixerSoundManager::~MixerSoundManager() {
    // Cleanup comes first, so instances remove their voices while the mixer can still be reached.
    Cleanup();
    ReleaseAudioDevice();
}

void MixerSoundManager::PauseAll(bool pause) {
    SetAudioOutputPaused(pause);
}

DefSoundInfo* MixerSoundManager::NewSoundInfo() {
    return new MixerSoundInfo();
}

DefSoundInstance* MixerSoundManager::NewSoundInstance(DefSoundInfo* info) {
    MixerSoundInfo* mixerInfo = dynamic_cast<MixerSoundInfo*>(info);
    if (!mixerInfo || !mixerInfo->GetSample())
        return nullptr;
    MixerVoice* voice = new MixerVoice();
    voice->sample = mixerInfo->GetSample();
    // A 22050 Hz sample gets step 2^31, half a source frame per output frame.
    voice->step = StepForFrequency(mixerInfo->GetSample()->GetRate());
    {
        AudioDeviceLock lock;
        AudioMixer* mixer = GetAudioMixer();
        // When no output runs or all 64 slots are taken, the voice is deleted and no instance is
        // made.
        if (!mixer || !mixer->AddVoice(voice)) {
            delete voice;
            return nullptr;
        }
    }
    return new MixerSoundInstance(this, mixerInfo, voice);
}

SoundManager* CreateMixerSoundManager() {
    return new MixerSoundManager(gApp);
}

} // namespace Lumo
