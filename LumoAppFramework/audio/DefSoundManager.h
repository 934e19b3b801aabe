// The sound manager without its audio device: 256 sound ids with their files, base volumes and pans, 32 channel
// slots, the master volume, loading by name with an extension search, the cache of decoded sounds as WAVE files
// and the accounting for the memory purge. A device class supplies the decoded sound (DefSoundInfo), the channel
// that plays it (DefSoundInstance) and the pausing of the output.
#pragma once

#include "audio/SoundManager.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Lumo {

class LumoAppBase;

// One sound id: its file and settings, and the decoded sound the device holds for it.
class DefSoundInfo {
public:
    DefSoundInfo();
    virtual ~DefSoundInfo();
    DefSoundInfo(const DefSoundInfo&) = delete;
    DefSoundInfo& operator=(const DefSoundInfo&) = delete;

    // Frees the decoded sound; channels that play it go silent. Main thread, or either under the application mutex.
    virtual void FreeSample() = 0;
    // Decodes the file (an archive member first, else the disk file); false when it cannot be read or decoded.
    virtual bool Load(const std::string& path) = 0;
    // Bytes of decoded sound held; 0 when none.
    virtual int GetByteSize() = 0;
    // The decoded sound's bytes, channels (1 or 2), rate in Hz and bits per sample (8, 16, or 32 for float
    // samples); false when none is held.
    virtual bool GetFormat(int& length, int& channels, int& rate, int& bitsPerSample) = 0;
    // Copies length bytes of decoded sound to destination; false when fewer are held.
    virtual bool WriteRawData(uint8_t* destination, int length) = 0;

    // Frees a held sound, decodes the file and, on success, marks it loaded from that file.
    bool LoadFile(const std::string& file);
    // Frees a held sound and clears loaded.
    void Unload();
    // Unload and back to a free id: settings to their defaults, no path.
    void Reset();

    int mBasePan = 0;
    double mBaseVolume = 1.0;
    // The name the id was loaded by; empty for a free id.
    std::string mPath;
    bool mLoaded = false;
    // The application's update count when the id was last loaded or played.
    int mLastUsed = 0;
    // The file really decoded (the source or its cached WAVE file), to load again after a purge.
    std::string mLoadedPath;
};

// One channel of the device class, with the state the manager keeps for it.
class DefSoundInstance : public SoundInstance {
public:
    DefSoundInstance();
    ~DefSoundInstance() override;

    void Release() override;
    void SetBaseVolume(double volume) override;
    void SetBasePan(int pan) override;
    void SetVolume(double volume) override;
    void SetPan(int pan) override;
    bool PlayOnce(bool unusedFlag, bool autoRelease) override;
    bool IsReleased() override;
    double GetVolume() override;
    void SetAutoRelease(bool autoRelease) override;
    bool GetAutoRelease() override;
    // Whether the channel plays the sound the info holds now (not one it held before a reload).
    virtual bool UsesSoundInfo(DefSoundInfo* info) = 0;

    // For the device's Play: resumes a paused channel, else stops it from the start; then stores autoRelease and
    // marks the channel started. True.
    bool BeginPlay(bool autoRelease);
    // For the device's Stop: paused unless reset; auto-release off.
    void NoteStop(bool reset);

    int mSoundId = 0;
    bool mAutoRelease = false;
    bool mStarted = false;
    bool mReleased = false;
    int mBasePan = 0;
    double mBaseVolume = 1.0;
    int mPan = 0;
    double mVolume = 1.0;
    bool mPaused = false;
};

class DefSoundManager : public SoundManager {
public:
    // The application gives the update count and the mutex (may be null in tests). No tables yet: the device
    // class calls InitSounds once its output works.
    explicit DefSoundManager(LumoAppBase* app);
    ~DefSoundManager() override;

    bool Initialized() override;
    bool CopySoundsFrom(SoundManager* other) override;
    bool LoadSound(int id, const std::string& path) override;
    int LoadSound(const std::string& path) override;
    void ReleaseSound(int id) override;
    void SetVolume(double volume) override;
    bool SetBaseVolume(int id, double volume) override;
    bool SetBasePan(int id, int pan) override;
    SoundInstance* GetSoundInstance(int id) override;
    void ReleaseChannelsOfSound(int id) override;
    void PreloadSound(int id) override;
    void ReleaseSounds() override;
    void ReleaseChannels() override;
    void StopAllSounds() override;
    int GetFreeSoundId() override;
    int GetNumSounds() override;
    int GetTotalSoundBytes() override;
    int GetSoundBytesUsedBetween(int fromUpdate, int toUpdate) override;
    void CollectPurgeCandidates(std::vector<PurgeCandidate>& candidates) override;

    // Loads the file into the info: a name without extension finds ".ogg", then ".wav"; compressed files go
    // through the decoded-sound cache. False when nothing could be loaded.
    virtual bool LoadSoundFile(const std::string& path, DefSoundInfo* info);
    // A new channel playing the info's sound, or null when the device has none to give.
    virtual DefSoundInstance* NewSoundInstance(DefSoundInfo* info) = 0;
    // A new, empty info of the device class.
    virtual DefSoundInfo* NewSoundInfo() = 0;

    // Writes the info's decoded sound as a PCM RIFF WAVE file (format tag 3 for float samples, else 1) through
    // the atomic file writer, then gives the file the time stamp. False (and no file) on any failure.
    bool WriteWavCache(DefSoundInfo* info, const std::string& cachePath, int32_t timeStamp);
    // The index of a free channel slot, reclaiming released channels; -1 when all are busy.
    int FindFreeChannel();
    // The master volume factor every channel multiplies in.
    double GetMasterVolume() const { return mMasterVolume; }
    DefSoundInfo* GetSoundInfo(int id) const;

    bool mPurgeable = true;
    bool mUseWavCache = true;
    bool mInitialized = false;

protected:
    // Makes the tables: 256 ids and 32 empty channel slots.
    void InitSounds();
    // Deletes channels, ids and tables; the device class's destructor calls it.
    void Cleanup();

private:
    int CurrentUpdate() const;

    LumoAppBase* mApp;
    std::vector<std::unique_ptr<DefSoundInfo>> mSoundInfos;
    std::vector<std::unique_ptr<DefSoundInstance>> mChannels;
    double mMasterVolume = 1.0;
    uint32_t mLastSweep = 0;
};

// A file's time stamp for the cache: through the packed archive when one is mounted (members first, then the
// disk), else the disk file's time; 0 when the file is missing.
int32_t GetSoundFileTime(const std::string& path);

} // namespace Lumo
