// Streaming decoders of compressed sound (Ogg Vorbis through libvorbisfile, MP3 through libmpg123) over a byte
// source: a block in memory or an open PFILE (a file on disk or a member of the packed archive).
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

class PFILE;

namespace Lumo {

// Random-access bytes for a decoder. Used by one thread at a time.
class ByteSource {
public:
    virtual ~ByteSource();
    // Up to length bytes; fewer only at the end.
    virtual size_t Read(void* destination, size_t length) = 0;
    // whence as fseek's; false when the position would leave the bytes.
    virtual bool Seek(int64_t offset, int whence) = 0;
    virtual int64_t Tell() = 0;
    virtual int64_t GetSize() = 0;
};

// Over a block taken over by the source.
std::unique_ptr<ByteSource> NewMemorySource(std::unique_ptr<uint8_t[]> block, size_t size);
// Over an open file, which the source closes with PFileClose.
std::unique_ptr<ByteSource> NewPFileSource(PFILE* file);

enum class SoundFileKind { Unknown, Wav, Ogg, Mp3 };

// The kind of sound file by its first bytes ("RIFF"…"WAVE", "OggS", an ID3 tag or an MPEG frame sync).
SoundFileKind DetectSoundFile(const uint8_t* bytes, size_t size);

class SoundDecoder {
public:
    virtual ~SoundDecoder();
    SoundDecoder(const SoundDecoder&) = delete;
    SoundDecoder& operator=(const SoundDecoder&) = delete;

    // An Ogg Vorbis or MP3 decoder over the source (told apart by its first bytes); null with the reason in
    // error when the stream cannot be decoded or has more than 2 channels.
    static std::unique_ptr<SoundDecoder> Open(std::unique_ptr<ByteSource> source, std::string& error);

    int GetChannels() const { return mChannels; }
    int GetRate() const { return mRate; }
    // Frames of the whole stream; 0 when unknown.
    int64_t GetLength() const { return mLength; }
    // Frames the stream's headers claim (an MP3 encoder's info frame gives the length it wrote); a stream that
    // decodes to less was cut short. 0 when nothing is claimed.
    int64_t GetAnnouncedLength() const { return mAnnouncedLength; }
    // Decodes up to frames interleaved frames of GetChannels() floats in [-1, 1]. Returns the frames decoded,
    // 0 at the end of the stream, -1 on a decoding error (the text then in GetError).
    virtual int Read(float* destination, int frames) = 0;
    // Makes the next Read start at the frame; false when the stream cannot go there.
    virtual bool Seek(int64_t frame) = 0;
    const std::string& GetError() const { return mError; }

protected:
    SoundDecoder() = default;

    int mChannels = 0;
    int mRate = 0;
    int64_t mLength = 0;
    int64_t mAnnouncedLength = 0;
    std::string mError;
};

// Whether an Ogg file held in memory runs to the end of its last page and that page closes its stream; a file
// cut anywhere fails this.
bool OggFileIsComplete(const uint8_t* bytes, size_t size);

} // namespace Lumo
