/*
 * Turns a byte source into float PCM. SoundDecoder::Open reads the first 12 bytes, rewinds,
 * chooses a decoder by signature and hands the source over to it, and the decoder then owns it.
 * MemorySource and PFileSource give the decoders a seekable byte stream. The Ogg and MP3 decoders
 * register static callbacks that get the source pointer as their opaque handle and forward to it.
 * Both fix the channels and rate at open and fail any later read whose format differs, while
 * OggFileIsComplete checks a whole Ogg file in memory page by page without decoding it.
 */
#include "audio/backend/SoundDecoder.h"

#include "base/PFile.h"

#define OV_EXCLUDE_STATIC_CALLBACKS
#include <mpg123.h>
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <vector>

namespace Lumo {

ByteSource::~ByteSource() = default;
SoundDecoder::~SoundDecoder() = default;

namespace {

class MemorySource : public ByteSource {
public:
    MemorySource(std::unique_ptr<uint8_t[]> block, size_t size) : mBlock(std::move(block)), mSize(size) {}

    // Seek never lets mPosition pass mSize, so the subtraction cannot wrap and a read at the end
    // returns 0.
    size_t Read(void* destination, size_t length) override {
        const size_t count = std::min(length, mSize - mPosition);
        if (count > 0)
            std::memcpy(destination, mBlock.get() + mPosition, count);
        mPosition += count;
        return count;
    }
    // Any whence other than SEEK_SET and SEEK_CUR counts from the end. With a size of 100,
    // SEEK_END with -10 gives 90; landing exactly on mSize is allowed.
    bool Seek(int64_t offset, int whence) override {
        const int64_t base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? int64_t(mPosition) : int64_t(mSize);
        const int64_t target = base + offset;
        if (target < 0 || target > int64_t(mSize))
            return false;
        mPosition = size_t(target);
        return true;
    }
    int64_t Tell() override { return int64_t(mPosition); }
    int64_t GetSize() override { return int64_t(mSize); }

private:
    std::unique_ptr<uint8_t[]> mBlock;
    size_t mSize;
    size_t mPosition = 0;
};

class PFileSource : public ByteSource {
public:
    // The size is measured once by seeking to the end and reading the position, and a negative
    // Tell counts as 0. The file is rewound so reading starts at byte 0, and the source closes it
    // in its destructor.
    explicit PFileSource(PFILE* file) : mFile(file) {
        mFile->Seek(0, SEEK_END);
        mSize = std::max<int64_t>(0, mFile->Tell());
        mFile->Seek(0, SEEK_SET);
    }
    ~PFileSource() override { PFileClose(mFile); }

    // A request is capped at 2^30 bytes so it fits the int32 count. A failed read reports 0 bytes,
    // which both libraries take as the end of input.
    size_t Read(void* destination, size_t length) override {
        const int32_t count = int32_t(std::min<size_t>(length, 1 << 30));
        const int32_t read = mFile->Read(destination, 1, count);
        return read > 0 ? size_t(read) : 0;
    }
    // Targets are checked against the size measured at construction before an absolute seek is
    // made.
    bool Seek(int64_t offset, int whence) override {
        const int64_t base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? int64_t(mFile->Tell()) : mSize;
        const int64_t target = base + offset;
        if (target < 0 || target > mSize)
            return false;
        return mFile->Seek(int32_t(target), SEEK_SET) == 0;
    }
    int64_t Tell() override { return mFile->Tell(); }
    int64_t GetSize() override { return mSize; }

private:
    PFILE* mFile;
    int64_t mSize = 0;
};

// Ogg Vorbis through libvorbisfile, reading through the source's callbacks.
class OggDecoder : public SoundDecoder {
public:
    // mOpen is set only after ov_open_callbacks succeeds, so ov_clear runs only on an opened
    // stream, including one later refused for its format.
    ~OggDecoder() override {
        if (mOpen)
            ov_clear(&mFile);
    }

    // The source is moved in first, so it lives as the callbacks' handle for the decoder's
    // lifetime. close_func is null because mSource closes the file when it is destroyed. Link -1
    // asks for the whole stream's info and total, and an error or unknown total becomes 0. Ogg
    // claims no separate length, so the announced length equals the counted one.
    bool Open(std::unique_ptr<ByteSource> source, std::string& error) {
        mSource = std::move(source);
        ov_callbacks callbacks;
        callbacks.read_func = &OggDecoder::ReadCallback;
        callbacks.seek_func = &OggDecoder::SeekCallback;
        callbacks.close_func = nullptr;
        callbacks.tell_func = &OggDecoder::TellCallback;
        if (ov_open_callbacks(mSource.get(), &mFile, nullptr, 0, callbacks) != 0) {
            error = "not a readable Ogg Vorbis stream";
            return false;
        }
        mOpen = true;
        const vorbis_info* info = ov_info(&mFile, -1);
        if (!info || info->channels < 1 || info->rate < 1) {
            error = "the Ogg Vorbis stream has no usable format";
            return false;
        }
        if (info->channels > 2) {
            error = "only mono and stereo sounds are supported";
            return false;
        }
        mChannels = info->channels;
        mRate = int(info->rate);
        const ogg_int64_t total = ov_pcm_total(&mFile, -1);
        mLength = total > 0 ? int64_t(total) : 0;
        mAnnouncedLength = mLength;
        return true;
    }

    // ov_read_float may return fewer frames than asked, so it is called until the request is met
    // or the stream ends. It hands back one plane per channel, which is interleaved here. Each
    // chunk's link is checked, so a chained file whose later link changes format fails instead of
    // playing wrongly.
    int Read(float* destination, int frames) override {
        int done = 0;
        while (done < frames) {
            float** channels = nullptr;
            int link = 0;
            const long got = ov_read_float(&mFile, &channels, frames - done, &link);
            if (got == 0)
                break;
            if (got < 0) {
                mError = "the Ogg Vorbis stream is damaged";
                return -1;
            }
            const vorbis_info* info = ov_info(&mFile, link);
            if (!info || info->channels != mChannels || info->rate != mRate) {
                mError = "the Ogg Vorbis stream changes its format";
                return -1;
            }
            for (long i = 0; i < got; ++i) {
                for (int c = 0; c < mChannels; ++c)
                    destination[(done + i) * mChannels + c] = channels[c][i];
            }
            done += int(got);
        }
        return done;
    }

    bool Seek(int64_t frame) override { return ov_pcm_seek(&mFile, ogg_int64_t(frame)) == 0; }

private:
    // libvorbisfile counts in items of size bytes, so the bytes read are turned back into whole
    // items.
    static size_t ReadCallback(void* destination, size_t size, size_t count, void* source) {
        if (size == 0)
            return 0;
        return static_cast<ByteSource*>(source)->Read(destination, size * count) / size;
    }
    static int SeekCallback(void* source, ogg_int64_t offset, int whence) {
        return static_cast<ByteSource*>(source)->Seek(int64_t(offset), whence) ? 0 : -1;
    }
    static long TellCallback(void* source) { return long(static_cast<ByteSource*>(source)->Tell()); }

    std::unique_ptr<ByteSource> mSource;
    OggVorbis_File mFile;
    bool mOpen = false;
};

// MP3 through libmpg123, decoding to 16-bit samples, which are handed on as floats.
class Mp3Decoder : public SoundDecoder {
public:
    ~Mp3Decoder() override {
        if (mHandle) {
            mpg123_close(mHandle);
            mpg123_delete(mHandle);
        }
    }

    // call_once runs the library's process-wide setup only once across all threads. Output is
    // limited to signed 16-bit at every supported rate, mono or stereo, so Read can always treat
    // the buffer as int16. The reader is replaced before opening, so mpg123 pulls its bytes
    // through the source.
    bool Open(std::unique_ptr<ByteSource> source, std::string& error) {
        static std::once_flag initialised;
        std::call_once(initialised, [] { mpg123_init(); });
        mSource = std::move(source);
        int code = MPG123_OK;
        mHandle = mpg123_new(nullptr, &code);
        if (!mHandle) {
            error = "the MP3 decoder could not be made";
            return false;
        }
        // Flags are added, not set: setting them outright would switch gapless decoding off.
        mpg123_param(mHandle, MPG123_ADD_FLAGS, MPG123_QUIET, 0.0);
        mpg123_format_none(mHandle);
        const long* rates = nullptr;
        size_t rateCount = 0;
        mpg123_rates(&rates, &rateCount);
        for (size_t i = 0; i < rateCount; ++i)
            mpg123_format(mHandle, rates[i], MPG123_MONO | MPG123_STEREO, MPG123_ENC_SIGNED_16);
        if (mpg123_replace_reader_handle(mHandle, &Mp3Decoder::ReadCallback, &Mp3Decoder::SeekCallback, nullptr) !=
                MPG123_OK ||
            mpg123_open_handle(mHandle, mSource.get()) != MPG123_OK) {
            error = "not a readable MP3 stream";
            return false;
        }
        long rate = 0;
        int channels = 0;
        int encoding = 0;
        if (mpg123_getformat(mHandle, &rate, &channels, &encoding) != MPG123_OK || rate < 1 || channels < 1) {
            error = "not a readable MP3 stream";
            return false;
        }
        mRate = int(rate);
        mChannels = channels;
        // The announced length is taken before the scan, from what the headers claim. The length
        // after the scan counts the frames actually found, so comparing the two exposes a cut
        // file.
        mAnnouncedLength = std::max<int64_t>(0, int64_t(mpg123_length(mHandle)));
        // A scan walks every frame header, so the length is exact from here on.
        if (mpg123_scan(mHandle) != MPG123_OK) {
            error = "the MP3 stream is damaged";
            return false;
        }
        mLength = std::max<int64_t>(0, int64_t(mpg123_length(mHandle)));
        return true;
    }

    // mScratch is sized for the whole request, and each mpg123_read may fill less. Samples are
    // scaled by 1/32768, so -32768 maps to -1. Bytes that came with MPG123_NEW_FORMAT are copied
    // before the format is compared. A successful read of zero bytes ends the loop, so it cannot
    // spin without progress; for example, 1024 stereo frames ask for 4096 bytes.
    int Read(float* destination, int frames) override {
        int done = 0;
        mScratch.resize(size_t(frames) * size_t(mChannels));
        while (done < frames) {
            size_t bytes = 0;
            const int code = mpg123_read(mHandle, reinterpret_cast<unsigned char*>(mScratch.data()),
                                         size_t(frames - done) * size_t(mChannels) * sizeof(int16_t), &bytes);
            const int got = int(bytes / (sizeof(int16_t) * size_t(mChannels)));
            for (int i = 0; i < got * mChannels; ++i)
                destination[done * mChannels + i] = float(mScratch[size_t(i)]) * (1.0f / 32768.0f);
            done += got;
            if (code == MPG123_DONE)
                break;
            if (code == MPG123_NEW_FORMAT) {
                long rate = 0;
                int channels = 0;
                int encoding = 0;
                mpg123_getformat(mHandle, &rate, &channels, &encoding);
                if (rate != mRate || channels != mChannels) {
                    mError = "the MP3 stream changes its format";
                    return -1;
                }
                continue;
            }
            if (code != MPG123_OK) {
                mError = "the MP3 stream is damaged";
                return -1;
            }
            if (got == 0)
                break;
        }
        return done;
    }

    // mpg123_seek returns the resulting offset, or a negative code on failure.
    bool Seek(int64_t frame) override { return mpg123_seek(mHandle, off_t(frame), SEEK_SET) >= 0; }

private:
    static mpg123_ssize_t ReadCallback(void* source, void* destination, size_t length) {
        return mpg123_ssize_t(static_cast<ByteSource*>(source)->Read(destination, length));
    }
    // mpg123 expects the new absolute offset back, so Tell is returned after a successful seek.
    static off_t SeekCallback(void* source, off_t offset, int whence) {
        ByteSource* bytes = static_cast<ByteSource*>(source);
        if (!bytes->Seek(int64_t(offset), whence))
            return -1;
        return off_t(bytes->Tell());
    }

    std::unique_ptr<ByteSource> mSource;
    mpg123_handle* mHandle = nullptr;
    std::vector<int16_t> mScratch;
};

} // namespace

std::unique_ptr<ByteSource> NewMemorySource(std::unique_ptr<uint8_t[]> block, size_t size) {
    return std::make_unique<MemorySource>(std::move(block), size);
}

std::unique_ptr<ByteSource> NewPFileSource(PFILE* file) {
    return std::make_unique<PFileSource>(file);
}

// The signature tests run in order. The last one takes the top 11 bits set as an MPEG frame sync,
// for files without an ID3 tag; for example, the bytes FF FB match.
SoundFileKind DetectSoundFile(const uint8_t* bytes, size_t size) {
    if (size >= 12 && std::memcmp(bytes, "RIFF", 4) == 0 && std::memcmp(bytes + 8, "WAVE", 4) == 0)
        return SoundFileKind::Wav;
    if (size >= 4 && std::memcmp(bytes, "OggS", 4) == 0)
        return SoundFileKind::Ogg;
    if (size >= 3 && std::memcmp(bytes, "ID3", 3) == 0)
        return SoundFileKind::Mp3;
    if (size >= 2 && bytes[0] == 0xFF && (bytes[1] & 0xE0) == 0xE0)
        return SoundFileKind::Mp3;
    return SoundFileKind::Unknown;
}

// Twelve bytes cover the longest signature, and a shorter file is judged on the bytes it gave. The
// source must rewind so the chosen decoder sees the first byte, and one that cannot rewind is
// refused.
std::unique_ptr<SoundDecoder> SoundDecoder::Open(std::unique_ptr<ByteSource> source, std::string& error) {
    uint8_t head[12] = {};
    const size_t got = source->Read(head, sizeof head);
    if (!source->Seek(0, SEEK_SET)) {
        error = "the file cannot be read";
        return nullptr;
    }
    // WAV is detected but has no case here, so a WAV file falls to the default error.
    switch (DetectSoundFile(head, got)) {
    case SoundFileKind::Ogg: {
        auto decoder = std::make_unique<OggDecoder>();
        if (!decoder->Open(std::move(source), error))
            return nullptr;
        return decoder;
    }
    case SoundFileKind::Mp3: {
        auto decoder = std::make_unique<Mp3Decoder>();
        if (!decoder->Open(std::move(source), error))
            return nullptr;
        return decoder;
    }
    default:
        error = "not an Ogg Vorbis or MP3 file";
        return nullptr;
    }
}

// Each page has a 27-byte header whose byte 26 is the segment count, followed by that many lacing
// bytes that sum to the body length. Every page must start with "OggS" and fit entirely, and the
// last page must carry the end-of-stream flag (value 4) in byte 5. For example, segments of 255
// and 10 make a page of 27+2+265 = 294 bytes. An empty buffer gives false.
bool OggFileIsComplete(const uint8_t* bytes, size_t size) {
    size_t position = 0;
    bool lastEndsStream = false;
    while (position < size) {
        if (size - position < 27 || std::memcmp(bytes + position, "OggS", 4) != 0)
            return false;
        const uint8_t* page = bytes + position;
        const size_t segments = page[26];
        if (size - position < 27 + segments)
            return false;
        size_t length = 27 + segments;
        for (size_t i = 0; i < segments; ++i)
            length += page[27 + i];
        if (size - position < length)
            return false;
        lastEndsStream = (page[5] & 4) != 0;
        position += length;
    }
    return lastEndsStream;
}

} // namespace Lumo
