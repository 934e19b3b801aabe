/*
 * Manages a fixed table of sound ids and a small pool of playing channels on top of a device
 * subclass that decodes samples and creates instances. Loading records a sound's path and can
 * decode compressed files once into a WAV cache stamped with the source's file time;
 * GetSoundInstance reloads a purged sample on demand before handing out a channel. Channels are
 * reclaimed lazily, by a timed sweep and by reuse of released slots. The purge is offered the
 * loaded, idle sounds, ordered by the update of their last use, and methods that may meet it take
 * the application mutex through OptionalLock.
 */
#include "audio/DefSoundManager.h"

#include "app/LumoAppBase.h"
#include "app/MemoryPurge.h"
#include "base/ByteOrder.h"
#include "base/FileUtils.h"
#include "base/PFile.h"
#include "base/Paths.h"
#include "base/StringUtils.h"
#include "base/SystemServices.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>

namespace Lumo {

namespace {

// Released channels are swept at most this often besides the reuse of their slots.
constexpr uint32_t kSweepIntervalMs = 1000;
// The sound ids and the playing channels the manager holds.
constexpr int kSoundIds = 256;
constexpr int kChannels = 32;

// Holds the application mutex when there is an application.
class OptionalLock {
public:
    explicit OptionalLock(LumoAppBase* app) : mApp(app) {
        if (mApp)
            mApp->mMutex.Lock();
    }
    ~OptionalLock() {
        if (mApp)
            mApp->mMutex.Unlock();
    }
    OptionalLock(const OptionalLock&) = delete;
    OptionalLock& operator=(const OptionalLock&) = delete;

private:
    LumoAppBase* mApp;
};

uint32_t PurgeSound(void* data) {
    DefSoundInfo* info = static_cast<DefSoundInfo*>(data);
    // The size is taken before freeing, as the count of bytes given up; mLoadedPath stays set, so
    // GetSoundInstance can load the sample again later.
    const int bytes = info->GetByteSize();
    if (info->mLoaded) {
        info->FreeSample();
        info->mLoaded = false;
    }
    return uint32_t(bytes > 0 ? bytes : 0);
}

} // namespace

int32_t GetSoundFileTime(const std::string& path) {
    // A mounted pak is asked first; LoadSoundFile treats a time of 0 as no file.
    if (PakInterface* pak = GetPakInterface())
        return pak->GetFileDate(path.c_str());
    return GetFileTime(path);
}

// DefSoundInfo

DefSoundInfo::DefSoundInfo() = default;
DefSoundInfo::~DefSoundInfo() = default;

bool DefSoundInfo::LoadFile(const std::string& file) {
    // The old sample is freed before loading, so a failed load leaves the info unloaded with its
    // previous loaded path still recorded.
    Unload();
    if (!Load(file))
        return false;
    mLoaded = true;
    mLoadedPath = file;
    return true;
}

void DefSoundInfo::Unload() {
    if (mLoaded)
        FreeSample();
    mLoaded = false;
}

void DefSoundInfo::Reset() {
    // An empty mPath is what marks the id as free for GetFreeSoundId and LoadSound(path).
    Unload();
    mBaseVolume = 1.0;
    mBasePan = 0;
    mLastUsed = 0;
    mPath.clear();
    mLoadedPath.clear();
}

// DefSoundInstance

DefSoundInstance::DefSoundInstance() = default;
DefSoundInstance::~DefSoundInstance() = default;

void DefSoundInstance::Release() {
    Stop(true);
    mReleased = true;
}

void DefSoundInstance::SetBaseVolume(double volume) {
    mBaseVolume = volume;
    ApplyVolume();
}

void DefSoundInstance::SetBasePan(int pan) {
    mBasePan = pan;
    ApplyPan();
}

void DefSoundInstance::SetVolume(double volume) {
    mVolume = volume;
    ApplyVolume();
}

void DefSoundInstance::SetPan(int pan) {
    mPan = pan;
    ApplyPan();
}

bool DefSoundInstance::PlayOnce(bool, bool autoRelease) {
    return Play(false, autoRelease);
}

bool DefSoundInstance::IsReleased() {
    // Auto-release instances are released lazily, on the first check after they have started and
    // are no longer playing; mStarted keeps one not yet played from being taken.
    if (!mReleased && mAutoRelease && mStarted && !IsPlaying())
        Release();
    return mReleased;
}

double DefSoundInstance::GetVolume() {
    return mVolume;
}

void DefSoundInstance::SetAutoRelease(bool autoRelease) {
    mAutoRelease = autoRelease;
}

bool DefSoundInstance::GetAutoRelease() {
    return mAutoRelease;
}

bool DefSoundInstance::BeginPlay(bool autoRelease) {
    // A paused instance continues from where it stood; any other is stopped with reset first.
    if (mPaused)
        mPaused = false;
    else
        Stop(true);
    mAutoRelease = autoRelease;
    mStarted = true;
    return true;
}

void DefSoundInstance::NoteStop(bool reset) {
    // Auto-release is cleared so that a paused instance, which is not playing, is not released by
    // the next IsReleased.
    mPaused = !reset;
    mAutoRelease = false;
}

// DefSoundManager

DefSoundManager::DefSoundManager(LumoAppBase* app) : mApp(app) {}

DefSoundManager::~DefSoundManager() = default;

void DefSoundManager::InitSounds() {
    mChannels.clear();
    mChannels.resize(size_t(kChannels));
    mSoundInfos.clear();
    for (int i = 0; i < kSoundIds; ++i)
        mSoundInfos.emplace_back(NewSoundInfo());
    mMasterVolume = 1.0;
    mLastSweep = 0;
}

void DefSoundManager::Cleanup() {
    if (mSoundInfos.empty() && mChannels.empty())
        return;
    ReleaseChannels();
    ReleaseSounds();
    mSoundInfos.clear();
    mChannels.clear();
}

int DefSoundManager::CurrentUpdate() const {
    return mApp ? mApp->mUpdateCount : 0;
}

DefSoundInfo* DefSoundManager::GetSoundInfo(int id) const {
    if (id < 0 || size_t(id) >= mSoundInfos.size())
        return nullptr;
    return mSoundInfos[size_t(id)].get();
}

bool DefSoundManager::Initialized() {
    return mInitialized;
}

bool DefSoundManager::CopySoundsFrom(SoundManager* other) {
    DefSoundManager* source = dynamic_cast<DefSoundManager*>(other);
    if (!mInitialized || !source)
        return false;
    for (int id = 0; id < int(source->mSoundInfos.size()); ++id) {
        const std::string path = source->mSoundInfos[size_t(id)]->mPath;
        if (!path.empty())
            LoadSound(id, path);
    }
    return true;
}

bool DefSoundManager::LoadSound(int id, const std::string& path) {
    DefSoundInfo* info = GetSoundInfo(id);
    if (!mInitialized || !info)
        return false;
    // mPath is set before the load, so a failed load still claims the id; with mLoadedPath empty,
    // LoadSound(path) then tries the file again.
    ReleaseSound(id);
    info->mPath = path;
    info->mLastUsed = CurrentUpdate();
    return LoadSoundFile(path, info);
}

int DefSoundManager::LoadSound(const std::string& path) {
    OptionalLock lock(mApp);
    const int count = int(mSoundInfos.size());
    for (int id = 0; id < count; ++id) {
        DefSoundInfo* info = mSoundInfos[size_t(id)].get();
        if (info->mPath != path)
            continue;
        // An id whose file never loaded is tried again, so that a failure is not handed out as a sound later.
        if (!info->mLoaded && info->mLoadedPath.empty())
            return LoadSoundFile(path, info) ? id : -1;
        return id;
    }
    // Free ids are taken from the top down, while GetFreeSoundId hands out the lowest; -1 when all
    // 256 ids hold a path.
    for (int id = count - 1; id >= 0; --id) {
        if (mSoundInfos[size_t(id)]->mPath.empty())
            return LoadSound(id, path) ? id : -1;
    }
    return -1;
}

void DefSoundManager::ReleaseSound(int id) {
    OptionalLock lock(mApp);
    DefSoundInfo* info = GetSoundInfo(id);
    if (info && !info->mPath.empty())
        info->Reset();
}

void DefSoundManager::SetVolume(double volume) {
    mMasterVolume = volume;
    for (auto& channel : mChannels) {
        if (channel)
            channel->ApplyVolume();
    }
}

bool DefSoundManager::SetBaseVolume(int id, double volume) {
    DefSoundInfo* info = GetSoundInfo(id);
    if (!info)
        return false;
    // Only channels made afterwards get it: GetSoundInstance copies the base values into each new
    // channel.
    info->mBaseVolume = volume;
    return true;
}

bool DefSoundManager::SetBasePan(int id, int pan) {
    DefSoundInfo* info = GetSoundInfo(id);
    if (!info)
        return false;
    info->mBasePan = pan;
    return true;
}

int DefSoundManager::FindFreeChannel() {
    const uint32_t now = GetTicksMs();
    // Unsigned subtraction keeps the interval right across a wrap of the tick counter: a last
    // sweep 256 ms before the wrap and now 768 ms after give 1024, past the 1000 ms interval.
    if (now - mLastSweep > kSweepIntervalMs) {
        for (auto& channel : mChannels) {
            if (channel && channel->IsReleased())
                channel.reset();
        }
        mLastSweep = now;
    }
    // The first empty or released slot is used; -1 when all 32 hold live instances.
    for (size_t i = 0; i < mChannels.size(); ++i) {
        std::unique_ptr<DefSoundInstance>& channel = mChannels[i];
        if (!channel)
            return int(i);
        if (channel->IsReleased()) {
            channel.reset();
            return int(i);
        }
    }
    return -1;
}

SoundInstance* DefSoundManager::GetSoundInstance(int id) {
    // The purge may free sounds and sweep channels from the loading thread, under the same mutex.
    OptionalLock lock(mApp);
    DefSoundInfo* info = GetSoundInfo(id);
    if (!info)
        return nullptr;
    // The slot is found before the path is checked, so a released channel may be reset even when
    // no instance is returned.
    const int slot = FindFreeChannel();
    if (slot < 0 || info->mPath.empty())
        return nullptr;
    // The use is stamped before a reload, so a sound asked for stays young in the purge order even
    // if the reload fails.
    info->mLastUsed = CurrentUpdate();
    if (!info->mLoaded) {
        // A purged sample comes back from mLoadedPath, which may be the WAV cache; an id whose
        // file never loaded gets nothing here.
        if (!info->mLoadedPath.empty())
            LoadSoundFile(info->mLoadedPath, info);
        if (!info->mLoaded)
            return nullptr;
    }
    std::unique_ptr<DefSoundInstance> channel(NewSoundInstance(info));
    if (!channel)
        return nullptr;
    channel->mSoundId = id;
    channel->SetBasePan(info->mBasePan);
    channel->SetBaseVolume(info->mBaseVolume);
    mChannels[size_t(slot)] = std::move(channel);
    return mChannels[size_t(slot)].get();
}

void DefSoundManager::ReleaseChannelsOfSound(int id) {
    for (auto& channel : mChannels) {
        if (channel && channel->mSoundId == id && channel->GetAutoRelease()) {
            channel->Release();
            channel.reset();
        }
    }
}

void DefSoundManager::PreloadSound(int id) {
    // Creating an instance forces the sample to load; the released channel is reclaimed by a later
    // sweep or slot search.
    if (SoundInstance* channel = GetSoundInstance(id))
        channel->Release();
}

void DefSoundManager::ReleaseSounds() {
    for (int id = 0; id < int(mSoundInfos.size()); ++id)
        ReleaseSound(id);
}

void DefSoundManager::ReleaseChannels() {
    for (auto& channel : mChannels)
        channel.reset();
}

void DefSoundManager::StopAllSounds() {
    for (auto& channel : mChannels) {
        if (!channel)
            continue;
        // Stop may go through NoteStop, which clears auto-release; restoring it lets stopped
        // auto-release channels be reclaimed.
        const bool autoRelease = channel->GetAutoRelease();
        channel->Stop(true);
        channel->SetAutoRelease(autoRelease);
    }
}

int DefSoundManager::GetFreeSoundId() {
    for (int id = 0; id < int(mSoundInfos.size()); ++id) {
        if (mSoundInfos[size_t(id)]->mPath.empty())
            return id;
    }
    return -1;
}

int DefSoundManager::GetNumSounds() {
    int count = 0;
    for (auto& info : mSoundInfos)
        count += info->mPath.empty() ? 0 : 1;
    return count;
}

int DefSoundManager::GetTotalSoundBytes() {
    // Summed in 64 bits and clamped to INT32_MAX, so many large sounds cannot overflow the int
    // result.
    int64_t total = 0;
    for (auto& info : mSoundInfos)
        total += info->GetByteSize();
    return int(std::min<int64_t>(total, INT32_MAX));
}

int DefSoundManager::GetSoundBytesUsedBetween(int fromUpdate, int toUpdate) {
    // The range is half-open, from fromUpdate up to but not including toUpdate. When it reaches
    // the current update, sounds used earlier but still playing count too: for 100 to 200 at
    // update 150, a sound last stamped at 50 that still plays is included.
    const bool includePlaying = toUpdate >= CurrentUpdate();
    int64_t total = 0;
    for (auto& info : mSoundInfos) {
        if (info->mLastUsed >= fromUpdate && info->mLastUsed < toUpdate) {
            total += info->GetByteSize();
            continue;
        }
        if (!includePlaying)
            continue;
        for (auto& channel : mChannels) {
            if (channel && channel->UsesSoundInfo(info.get()) && channel->IsPlaying()) {
                total += info->GetByteSize();
                break;
            }
        }
    }
    return int(std::min<int64_t>(total, INT32_MAX));
}

void DefSoundManager::CollectPurgeCandidates(std::vector<PurgeCandidate>& candidates) {
    if (!mPurgeable)
        return;
    OptionalLock lock(mApp);
    for (auto& channel : mChannels) {
        if (channel && channel->IsReleased())
            channel.reset();
    }
    for (auto& info : mSoundInfos) {
        if (!info->mLoaded || info->GetByteSize() == 0)
            continue;
        bool playing = false;
        for (auto& channel : mChannels)
            playing = playing || (channel && channel->UsesSoundInfo(info.get()) && channel->IsPlaying());
        // Only idle loaded sounds are offered; the last-use update becomes the priority, so the
        // longest unused go first.
        if (!playing)
            candidates.emplace_back(info->mLastUsed, info.get(), &PurgeSound);
    }
}

bool DefSoundManager::LoadSoundFile(const std::string& path, DefSoundInfo* info) {
    std::string folder;
    std::string name;
    std::string extension;
    SplitPath(path, folder, name, extension, true);
    const std::string base = folder + name;
    std::string source = path;
    int32_t stamp = 0;
    // A path without extension tries .ogg, then .wav, and fails when neither has a file time; the
    // found time is kept for the cache check.
    if (extension.empty()) {
        if ((stamp = GetSoundFileTime(base + ".ogg")) != 0)
            source = base + ".ogg";
        else if ((stamp = GetSoundFileTime(base + ".wav")) != 0)
            source = base + ".wav";
        else
            return false;
    }
    if (!mUseWavCache || CompareNoCase(GetPathExtension(source).c_str(), ".wav") == 0)
        return info->LoadFile(source);

    const std::string cachePath = GetCacheFolder() + base + ".wav";
    if (stamp == 0)
        stamp = GetSoundFileTime(source);
    if (stamp == 0)
        return false;
    // The cache is used only when its file time equals the source's. The inner call has a .wav
    // path, so it loads the cache directly without recursing further.
    if (GetFileTime(cachePath) == stamp && LoadSoundFile(cachePath, info))
        return true;
    if (!info->LoadFile(source))
        return false;
    if (WriteWavCache(info, cachePath, stamp))
        info->mLoadedPath = cachePath;
    return true;
}

bool DefSoundManager::WriteWavCache(DefSoundInfo* info, const std::string& cachePath, int32_t timeStamp) {
    int length = 0;
    int channels = 0;
    int rate = 0;
    int bits = 0;
    if (!info->GetFormat(length, channels, rate, bits) || length < 0)
        return false;
    // Bytes per sample frame: 16-bit stereo gives 32 >> 3 = 4; masked to the 16 bits of its header
    // field.
    const uint32_t blockAlign = uint32_t(bits * channels) >> 3 & 0xFFFF;
    std::unique_ptr<uint8_t[]> file(new uint8_t[size_t(length) + 44]);
    uint8_t* header = file.get();
    std::memcpy(header, "RIFF", 4);
    // The RIFF size counts everything after its own 8 bytes: the 36 remaining header bytes plus
    // the data.
    StoreLE32(header + 4, uint32_t(length) + 36);
    std::memcpy(header + 8, "WAVEfmt ", 8);
    StoreLE32(header + 16, 16);
    // Float samples are tagged as such, so that a reader does not take them for 32-bit integers.
    StoreLE16(header + 20, bits == 32 ? 3 : 1);
    StoreLE16(header + 22, uint16_t(channels));
    StoreLE32(header + 24, uint32_t(rate));
    // Byte rate: at 44100 Hz with a block of 4, 176400 bytes per second.
    StoreLE32(header + 28, uint32_t(rate) * blockAlign);
    StoreLE16(header + 32, uint16_t(blockAlign));
    StoreLE16(header + 34, uint16_t(bits));
    std::memcpy(header + 36, "data", 4);
    StoreLE32(header + 40, uint32_t(length));
    if (!info->WriteRawData(file.get() + 44, length))
        return false;
    // A failed write leaves whatever cache file was there; its time no longer matches, so it is not used.
    if (!AtomicWriteFile(cachePath, file.get(), size_t(length) + 44))
        return false;
    if (!SetFileTime(cachePath, timeStamp)) {
        // A cache without the source's time would never be used and would be written again on every run.
        RemoveFile(cachePath);
        return false;
    }
    return true;
}

} // namespace Lumo
