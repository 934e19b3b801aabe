// Shared by the compressed sound harnesses: the input decoded whole from memory, as sound effects are, and
// streamed from a member of a mounted archive, stored and compressed, as music is. A file that decodes whole must
// stream to the same channels, rate and samples; anything may be refused, nothing may crash or read outside.
#pragma once

#include "ArchiveWriter.h"
#include "ScratchFile.h"
#include "audio/backend/AudioSample.h"
#include "audio/backend/SoundDecoder.h"
#include "base/LumoFileTable.h"
#include "base/LumoFileTablePak.h"
#include "base/PFile.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace FuzzSound {

// Frames read at a time, as the whole decode reads them.
constexpr int kChunk = 4096;

// Every frame of the stream, or false when it cannot be opened or fails part-way.
inline bool Stream(PFILE* file, int& channels, int& rate, std::vector<float>& samples) {
    if (!file)
        return false;
    std::string error;
    std::unique_ptr<Lumo::SoundDecoder> decoder = Lumo::SoundDecoder::Open(Lumo::NewPFileSource(file), error);
    if (!decoder)
        return false;
    channels = decoder->GetChannels();
    rate = decoder->GetRate();
    if (channels < 1 || channels > 2)
        std::abort();
    samples.clear();
    int64_t frames = 0;
    for (;;) {
        if (frames > Lumo::kMaxSampleFrames)
            return false;
        samples.resize(size_t(frames + kChunk) * size_t(channels));
        const int got = decoder->Read(samples.data() + frames * channels, kChunk);
        if (got < 0)
            return false;
        if (got == 0)
            break;
        if (got > kChunk)
            std::abort();
        frames += got;
    }
    samples.resize(size_t(frames) * size_t(channels));
    // A seek back into the stream and a read from there must stay within the decoder's buffers.
    if (frames > 0 && decoder->Seek(frames / 2)) {
        std::vector<float> again(size_t(kChunk) * size_t(channels));
        if (decoder->Read(again.data(), kChunk) > kChunk)
            std::abort();
    }
    return true;
}

inline void Check(const uint8_t* data, size_t size, Lumo::SoundFileKind kind) {
    if (size > (1u << 18) || Lumo::DetectSoundFile(data, size) != kind)
        return;
    std::unique_ptr<uint8_t[]> block(new uint8_t[size ? size : 1]);
    if (size)
        std::memcpy(block.get(), data, size);
    std::string error;
    std::unique_ptr<Lumo::AudioSample> sample = Lumo::DecodeSoundFile(std::move(block), size, error);
    if (!sample && error.empty())
        std::abort();

    static const std::string archive = Scratch::MakeFile("sound_fuzz_", ".pak");
    Wxpak::ArchiveWriter stored(Wxpak::Compression::Store);
    Wxpak::ArchiveWriter packed(Wxpak::Compression::Compress);
    const std::vector<uint8_t> bytes(data, data + size);
    for (Wxpak::ArchiveWriter* writer : {&stored, &packed}) {
        if (!writer->Add("music/song", bytes, error) || !writer->Write(archive, error))
            std::abort();
        if (!Lumo::MountPackFile(archive, 0))
            std::abort();
        int channels = 0;
        int rate = 0;
        std::vector<float> samples;
        const bool streamed = Stream(GetPakInterface()->FOpen("music/song", "rb", true), channels, rate, samples);
        RemovePakInterface();
        Lumo::DeleteFileTable();
        if (!sample)
            continue;
        const size_t count = size_t(sample->GetFrames()) * size_t(sample->GetChannels());
        if (!streamed || channels != sample->GetChannels() || rate != sample->GetRate() ||
            sample->GetFormat() != Lumo::SampleFormat::F32 || samples.size() != count ||
            std::memcmp(samples.data(), sample->GetData(), count * sizeof(float)) != 0)
            std::abort();
    }
}

} // namespace FuzzSound
