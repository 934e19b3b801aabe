/*
 * Plays compressed songs through the shared mixer. Open builds a decoder from an archive member or
 * a disk file, adds the stream to the mixer under the device lock, then registers it with the one
 * background decoding thread. That thread calls FillSome on each registered stream, decoding
 * blocks into a power-of-two stereo ring until it is about two seconds ahead of the read index.
 * Play, SetPosition and Update also fill synchronously under mMutex. The mixer calls MixInto,
 * which interpolates out of the ring at a 32.32 fixed-point position and publishes mReadIndex;
 * Restart resets both indexes whenever playback jumps.
 */
#include "audio/backend/MusicStream.h"

#include "audio/backend/AudioDevice.h"
#include "audio/backend/AudioMixer.h"
#include "audio/backend/SoundDecoder.h"
#include "base/PFile.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <thread>

namespace Lumo {

namespace {

// Frames decoded in one step of the decoding thread.
constexpr int kBlockFrames = 4096;
// How far ahead of playback the decoding thread keeps every song, in seconds.
constexpr int kSecondsAhead = 2;

// The one decoding thread of the layer. It runs while at least one song is open, filling every song's ring in
// turn; it wakes when asked and otherwise every 20 ms, as playback takes from the rings.
class DecoderThread {
public:
    // The instance is allocated on first use and never deleted, so no destructor can run while its
    // thread is still joinable.
    static DecoderThread& Get() {
        static DecoderThread* thread = new DecoderThread();
        return *thread;
    }

    // The thread starts only when none is joinable, so the first song opened starts it and later
    // songs just join the list. mQuit is cleared because the Unregister that ended the last thread
    // left it true.
    void Register(MusicStream* stream) {
        std::lock_guard<std::mutex> lock(mMutex);
        mStreams.push_back(stream);
        if (!mThread.joinable()) {
            mQuit = false;
            mThread = std::thread([this] { Run(); });
        }
    }

    // Removing by value lets a stream that was never registered pass through. When the list
    // empties, the thread is told to quit and moved out under the lock, then joined outside it.
    // Run needs mMutex to see mQuit, so joining while holding the lock would deadlock.
    void Unregister(MusicStream* stream) {
        std::thread finished;
        {
            std::lock_guard<std::mutex> lock(mMutex);
            mStreams.erase(std::remove(mStreams.begin(), mStreams.end(), stream), mStreams.end());
            if (!mStreams.empty() || !mThread.joinable())
                return;
            mQuit = true;
            finished = std::move(mThread);
        }
        mWake.notify_all();
        finished.join();
    }

    // mWoken is set under the mutex, so the wait predicate in Run cannot miss a wake that comes
    // between its check and its sleep.
    void Wake() {
        {
            std::lock_guard<std::mutex> lock(mMutex);
            mWoken = true;
        }
        mWake.notify_all();
    }

private:
    // mMutex is held for the whole loop except while yielding or waiting, so Register and
    // Unregister never change mStreams during a pass. Each pass gives every stream at most one
    // block, so songs are filled in turn.
    void Run() {
        std::unique_lock<std::mutex> lock(mMutex);
        while (!mQuit) {
            bool busy = false;
            // busy is ORed after the call, so every stream is still filled once another has
            // reported work.
            for (MusicStream* stream : mStreams)
                busy = stream->FillSome() || busy;
            if (busy) {
                // Lets the main thread open, close or wake between blocks.
                lock.unlock();
                std::this_thread::yield();
                lock.lock();
                continue;
            }
            // If a Wake came during the filling pass, the predicate returns at once; clearing
            // mWoken afterwards makes one wake cost one extra pass.
            mWake.wait_for(lock, std::chrono::milliseconds(20), [this] { return mQuit || mWoken; });
            mWoken = false;
        }
    }

    std::mutex mMutex;
    std::condition_variable mWake;
    std::vector<MusicStream*> mStreams;
    std::thread mThread;
    bool mQuit = false;
    bool mWoken = false;
};

// A null file means that place could not open the path. error is left as it was, so the caller can
// try the next place.
std::unique_ptr<SoundDecoder> OpenDecoder(PFILE* file, std::string& error) {
    if (!file)
        return nullptr;
    return SoundDecoder::Open(NewPFileSource(file), error);
}

} // namespace

void WakeMusicDecoder() {
    DecoderThread::Get().Wake();
}

// The archive is tried first and the disk file second. The "cannot be opened" text is written only
// when no earlier attempt left a reason, so an archive decoding error survives a missing disk
// file.
std::unique_ptr<MusicStream> MusicStream::Open(const std::string& path, std::string& error) {
    if (!GetAudioMixer()) {
        error = "no audio device";
        return nullptr;
    }
    std::unique_ptr<SoundDecoder> decoder;
    if (PakInterface* pak = GetPakInterface())
        decoder = OpenDecoder(pak->FOpen(path.c_str(), "rb", true), error);
    if (!decoder) {
        PFILE* file = StdioFile::New(path.c_str(), "rb");
        if (!file && error.empty())
            error = "the file cannot be opened";
        decoder = OpenDecoder(file, error);
    }
    if (!decoder)
        return nullptr;
    // If the mixer refuses the stream, the unique_ptr destroys it. Its destructor then removes it
    // from the mixer and passes through Unregister without finding it in the thread's list.
    std::unique_ptr<MusicStream> stream(new MusicStream(std::move(decoder)));
    {
        AudioDeviceLock lock;
        AudioMixer* mixer = GetAudioMixer();
        if (!mixer || !mixer->AddStream(stream.get())) {
            error = "too many songs are open";
            return nullptr;
        }
    }
    DecoderThread::Get().Register(stream.get());
    return stream;
}

// The ring capacity is the smallest power of two holding the target plus one block, so indexes
// wrap with a mask. At 44100 Hz the target is 88200 frames, plus 4096 gives 92296, so the capacity
// is 131072. The ring always holds two floats a frame, while mScratch holds one block in the
// decoder's own channel layout.
MusicStream::MusicStream(std::unique_ptr<SoundDecoder> decoder)
    : mDecoder(std::move(decoder)), mChannels(mDecoder->GetChannels()), mRate(mDecoder->GetRate()),
      mLength(mDecoder->GetLength()) {
    mTarget = int64_t(mRate) * kSecondsAhead;
    mCapacity = 1;
    while (int64_t(mCapacity) < mTarget + kBlockFrames)
        mCapacity <<= 1;
    mRing.reset(new float[2 * size_t(mCapacity)]);
    mScratch.resize(size_t(kBlockFrames) * size_t(mChannels));
    mStep = StepForFrequency(mRate);
}

// Leaving the mixer first stops MixInto from touching this stream. Unregister takes the thread's
// mutex, which Run holds while filling, so no FillSome runs on this stream once it returns.
MusicStream::~MusicStream() {
    {
        AudioDeviceLock lock;
        if (AudioMixer* mixer = GetAudioMixer())
            mixer->RemoveStream(this);
    }
    // A stream that never made it into the thread's list is simply not found there.
    DecoderThread::Get().Unregister(this);
}

void MusicStream::SetEndSync(EndSync sync) {
    AudioDeviceLock lock;
    mEndSync = sync;
}

// The flag is kept twice: under mMutex for the decoding side and under the device lock for the
// playback side.
void MusicStream::SetLoop(bool loop) {
    {
        std::lock_guard<std::mutex> guard(mMutex);
        mLoopDecoder = loop;
    }
    AudioDeviceLock lock;
    mLoop = loop;
}

void MusicStream::SetVolume(float volume) {
    AudioDeviceLock lock;
    mVolume = volume;
}

void MusicStream::SetState(int state) {
    AudioDeviceLock lock;
    mState = state;
}

// The first block is decoded synchronously, so mixing can begin without a stall; the wake then
// lets the thread top the ring up to its target.
void MusicStream::Play(bool restart) {
    if (restart)
        Restart(0);
    bool ended = false;
    {
        // After a stop the ring is empty but the position kept: decoding goes on from there.
        std::lock_guard<std::mutex> guard(mMutex);
        FillTo(kBlockFrames);
        ended = mFinished && mReadIndex >= mWriteIndex;
    }
    if (ended && !restart) {
        // A song that has played to its end starts again.
        Restart(0);
        std::lock_guard<std::mutex> guard(mMutex);
        FillTo(kBlockFrames);
    }
    SetState(PLAYING);
    DecoderThread::Get().Wake();
}

void MusicStream::Pause() {
    AudioDeviceLock lock;
    if (mState == PLAYING)
        mState = PAUSED;
}

// The frame played is mBase plus the integer part of the position. Wrapping by the length covers a
// ring that ran through loop seeks: with a length of 1000, 1300 frames played gives frame 300, and
// exactly 1000 gives 0.
void MusicStream::Stop() {
    int64_t frame = 0;
    {
        AudioDeviceLock lock;
        mState = STOPPED;
        frame = mBase + int64_t(mPosition >> 32);
    }
    if (mLength > 0)
        frame %= mLength;
    Restart(frame);
}

// Bytes become frames at 4 a frame, clamped to [0, mLength]; for example, 17642 bytes is frame
// 4410. With an unknown length (0), every position becomes 0.
bool MusicStream::SetPosition(int64_t bytes) {
    const int64_t frame = std::min(std::max<int64_t>(0, bytes / 4), mLength);
    const bool done = Restart(frame);
    if (mState == PLAYING) {
        std::lock_guard<std::mutex> guard(mMutex);
        FillTo(kBlockFrames);
    }
    DecoderThread::Get().Wake();
    return done;
}

int64_t MusicStream::GetLength() const {
    return mLength * 4;
}

// MixInto needs two buffered frames to interpolate, so fewer than two counts as stalled, unless
// the decoder has finished and the last frame plays alone.
int MusicStream::GetState() const {
    const int state = mState;
    if (state == PLAYING && mWriteIndex - mReadIndex < 2 && !mFinished)
        return STALLED;
    return state;
}

// 100 ms at 44100 Hz is 4410 frames. Negative input counts as 0, and the cap at mTarget keeps a
// synchronous fill within what the ring is meant to hold.
void MusicStream::Update(int milliseconds) {
    const int64_t frames = std::min<int64_t>(mTarget, int64_t(mRate) * std::max(0, milliseconds) / 1000);
    std::lock_guard<std::mutex> guard(mMutex);
    FillTo(frames);
}

// mMutex is held across the seek and the reset, so no DecodeBlock writes stale frames in between.
// The device lock keeps MixInto from seeing the position and indexes half reset.
bool MusicStream::Restart(int64_t frame) {
    std::lock_guard<std::mutex> guard(mMutex);
    const bool done = mDecoder->Seek(frame);
    AudioDeviceLock lock;
    mWriteIndex = 0;
    mReadIndex = 0;
    mPosition = 0;
    mBase = frame;
    // A decoder that cannot go there has nothing more to give.
    mFinished = !done;
    return done;
}

// The method returns true whenever a block was attempted, which keeps Run looping without sleep
// until every ring reaches its target. A stopped song is skipped, so nothing is decoded ahead
// after a stop.
bool MusicStream::FillSome() {
    if (mState == STOPPED)
        return false;
    std::lock_guard<std::mutex> guard(mMutex);
    if (mFinished || mWriteIndex - mReadIndex >= mTarget)
        return false;
    DecodeBlock();
    return true;
}

// Callers hold mMutex. frames never exceeds mTarget, which is below the capacity, so the ring has
// room before the loop ends.
void MusicStream::FillTo(int64_t frames) {
    while (!mFinished && mWriteIndex - mReadIndex < frames)
        DecodeBlock();
}

// The room is the capacity minus the unplayed frames, so the writer never overwrites a frame the
// mixer may still read. The acquire pairs with the release of mReadIndex in MixInto. On a looping
// song of known length, an empty read is followed by a seek to 0 and a second read, so the ring
// runs on without a gap.
bool MusicStream::DecodeBlock() {
    const int64_t write = mWriteIndex.load(std::memory_order_relaxed);
    const int64_t room = int64_t(mCapacity) - (write - mReadIndex.load(std::memory_order_acquire));
    const int frames = int(std::min<int64_t>(kBlockFrames, room));
    if (frames <= 0)
        return false;
    int got = mDecoder->Read(mScratch.data(), frames);
    if (got == 0 && mLoopDecoder && mLength > 0 && mDecoder->Seek(0))
        got = mDecoder->Read(mScratch.data(), frames);
    if (got <= 0) {
        // Both an error and the end of a song that does not loop land here. Waking mFilled keeps
        // WaitForData from blocking forever.
        mFinished = true;
        mFilled.notify_all();
        return false;
    }
    // The first channel becomes left and the last becomes right: channel 0 twice for mono,
    // channels 0 and 1 for stereo.
    const uint32_t mask = mCapacity - 1;
    for (int i = 0; i < got; ++i) {
        float* slot = &mRing[2 * size_t(uint32_t(write + i) & mask)];
        slot[0] = mScratch[size_t(i * mChannels)];
        slot[1] = mScratch[size_t(i * mChannels + mChannels - 1)];
    }
    // The release store comes after the samples are written, so a mixer that sees the new index
    // also sees the frames.
    mWriteIndex.store(write + got, std::memory_order_release);
    mFilled.notify_all();
    return true;
}

// mPosition counts ring frames in 32.32 fixed point: the high half is the index and the low half
// the fraction towards the next frame, so a low half of 0x80000000 gives 0.5. When the decoder is
// behind, the loop breaks with the position kept, and the remaining output frames get nothing
// added.
void MusicStream::MixInto(float* accumulator, int frames, float musicVolume) {
    if (mState != PLAYING)
        return;
    const float volume = mVolume * musicVolume;
    const uint32_t mask = mCapacity - 1;
    uint64_t position = mPosition;
    for (int i = 0; i < frames; ++i) {
        const int64_t index = int64_t(position >> 32);
        // The end flag is read before the write index, so that a set flag means the index is final.
        const bool finished = mFinished.load(std::memory_order_acquire);
        const int64_t written = mWriteIndex.load(std::memory_order_acquire);
        float left;
        float right;
        if (index + 1 < written) {
            const float* a = &mRing[2 * size_t(uint32_t(index) & mask)];
            const float* b = &mRing[2 * size_t(uint32_t(index + 1) & mask)];
            const float fraction = float(uint32_t(position)) * (1.0f / 4294967296.0f);
            left = a[0] + (b[0] - a[0]) * fraction;
            right = a[1] + (b[1] - a[1]) * fraction;
        } else if (index < written && finished) {
            const float* a = &mRing[2 * size_t(uint32_t(index) & mask)];
            left = a[0];
            right = a[1];
        } else {
            if (finished) {
                mState = STOPPED;
                if (mEndSync)
                    mEndSync();
            }
            // Otherwise the decoder is behind: the song waits silently where it is.
            break;
        }
        accumulator[2 * i] += left * volume;
        accumulator[2 * i + 1] += right * volume;
        position += mStep;
    }
    mPosition = position;
    // The read index is the integer position, capped at what was written. Releasing it frees
    // frames for DecodeBlock only after they have been consumed.
    mReadIndex.store(std::min<int64_t>(int64_t(position >> 32), mWriteIndex), std::memory_order_release);
}

// The needed frame is where the next frames will reach, plus two for interpolation. It is capped
// at the read index plus the target, since the decoder never fills further. For example, at frame
// 100 with a step of 1.0, 512 frames needs frame 614. DecodeBlock notifies under mMutex, so no
// notification is missed.
void MusicStream::WaitForData(int frames) {
    if (mState != PLAYING)
        return;
    const int64_t needed =
        std::min<int64_t>(int64_t((mPosition + mStep * uint64_t(frames)) >> 32) + 2, mReadIndex + mTarget);
    std::unique_lock<std::mutex> guard(mMutex);
    mFilled.wait(guard, [&] { return mFinished || mWriteIndex >= needed; });
}

} // namespace Lumo
