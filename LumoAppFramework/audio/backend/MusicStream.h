// One song of the music interface as the audio layer plays it: a decoder over the song's own file (an archive
// member or a file on disk), a ring of decoded stereo frames that a thread of the layer keeps about 2 seconds
// ahead of playback, and the playback state that the mixer reads. Positions in bytes count the decoded stream as
// 16-bit stereo at the song's own rate (4 bytes a frame), whatever the file's format.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace Lumo {

class SoundDecoder;

class MusicStream {
public:
    enum State { STOPPED = 0, PLAYING = 1, STALLED = 2, PAUSED = 3 };
    // Called on the thread that mixes when a song without loop has played its last frame; it may only set flags.
    using EndSync = void (*)();

    // Opens the song: a member of the packed archive through its own file when an archive is mounted and holds
    // the path, else the file on disk. Null, with the reason in error, when no audio device runs or the file
    // cannot be opened or decoded. Main thread.
    static std::unique_ptr<MusicStream> Open(const std::string& path, std::string& error);
    // Leaves the mixer and the decoding thread, then closes the file. Main thread.
    ~MusicStream();
    MusicStream(const MusicStream&) = delete;
    MusicStream& operator=(const MusicStream&) = delete;

    // The operations below run on the main thread.
    void SetEndSync(EndSync sync);
    // Whether playback goes on from the start when the song ends.
    void SetLoop(bool loop);
    // Linear volume 0 to 1 of this song, under the mixer's music volume.
    void SetVolume(float volume);
    // Plays from the start (restart) or on from where the song stood; decodes the first frames at once.
    void Play(bool restart);
    // Holds playback where it is; Play(false) goes on.
    void Pause();
    // Stops playback, keeping the position, and drops what was decoded ahead.
    void Stop();
    // Moves playback to the byte position (clamped to the song); false when the decoder cannot go there.
    bool SetPosition(int64_t bytes);
    // The song's length in bytes (4 a frame).
    int64_t GetLength() const;
    // STOPPED, PLAYING, STALLED (playing but waiting for the decoder) or PAUSED.
    int GetState() const;
    // Decodes up to the milliseconds of sound ahead now, on the calling thread.
    void Update(int milliseconds);
    int GetRate() const { return mRate; }

    // The mixer's side, with the device lock held: adds frames output frames of the song at its volume times
    // the music volume into the stereo accumulator.
    void MixInto(float* accumulator, int frames, float musicVolume);
    // Manual output only: waits until the next frames output frames are decoded, the song ended or stopped.
    void WaitForData(int frames);

    // The decoding thread's side: decodes one block when the ring is below its target. True when it did work.
    bool FillSome();

private:
    explicit MusicStream(std::unique_ptr<SoundDecoder> decoder);
    // Decodes until the ring holds frames frames (or the song ends). mMutex held.
    void FillTo(int64_t frames);
    bool DecodeBlock();
    // Drops the ring and makes frame the next frame to decode and play. Takes mMutex and the device lock.
    bool Restart(int64_t frame);
    void SetState(int state);

    // Decoding (mMutex).
    std::mutex mMutex;
    std::condition_variable mFilled;
    std::unique_ptr<SoundDecoder> mDecoder;
    std::vector<float> mScratch;
    bool mLoopDecoder = false;

    // The ring: frames [mReadIndex, mWriteIndex) are decoded and unplayed; the writer is the decoder, the reader
    // the mixer. Both indexes count frames since the last restart.
    std::unique_ptr<float[]> mRing;
    uint32_t mCapacity = 0;
    int64_t mTarget = 0;
    std::atomic<int64_t> mWriteIndex{0};
    std::atomic<int64_t> mReadIndex{0};
    // The decoder reached the end of a song that does not loop, or failed.
    std::atomic<bool> mFinished{false};

    // Playback (device lock).
    std::atomic<int> mState{STOPPED};
    uint64_t mPosition = 0;
    uint64_t mStep = 0;
    float mVolume = 0.0f;
    bool mLoop = false;
    // The song frame of ring index 0.
    int64_t mBase = 0;
    EndSync mEndSync = nullptr;

    int mChannels = 0;
    int mRate = 0;
    int64_t mLength = 0;
};

// Wakes the decoding thread so that every open song is filled up at once. Any thread.
void WakeMusicDecoder();

} // namespace Lumo
