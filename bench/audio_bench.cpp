// The audio layer's costs. Mixing: one second of 44.1 kHz stereo from 32 playing 16-bit stereo sounds through
// the mixer, beside SDL_MixAudioFormat adding the same 32 buffers (SDL's mixer clips after every add; ours sums
// in float and clips once). Loading: a 5-second effect decoded from its Ogg Vorbis file and from the WAVE file
// the decoded-sound cache holds for it, beside a plain fread of that WAVE file.
#include "audio/backend/AudioDevice.h"
#include "audio/backend/AudioMixer.h"
#include "audio/backend/AudioSample.h"
#include "audio/backend/MixerSoundManager.h"

#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

using namespace Lumo;

namespace {

constexpr int kChannels = 32;
constexpr int kFrames = 44100;

// 32 different seconds of 16-bit stereo sound.
std::vector<std::vector<int16_t>> MakeSources() {
    std::vector<std::vector<int16_t>> sources(kChannels);
    for (int c = 0; c < kChannels; ++c) {
        sources[size_t(c)].resize(size_t(kFrames) * 2);
        for (int i = 0; i < kFrames; ++i) {
            const double t = double(i) / kFrames;
            sources[size_t(c)][size_t(2 * i)] = int16_t(1000 * std::sin(2 * M_PI * (200 + 37 * c) * t));
            sources[size_t(c)][size_t(2 * i + 1)] = int16_t(1000 * std::cos(2 * M_PI * (300 + 23 * c) * t));
        }
    }
    return sources;
}

void BM_MixerMix32Channels(benchmark::State& state) {
    const auto sources = MakeSources();
    std::vector<std::unique_ptr<AudioSample>> samples;
    std::vector<std::unique_ptr<MixerVoice>> voices;
    AudioMixer mixer;
    for (const auto& source : sources) {
        const size_t bytes = source.size() * 2;
        std::unique_ptr<uint8_t[]> block(new uint8_t[bytes]);
        std::memcpy(block.get(), source.data(), bytes);
        const uint8_t* data = block.get();
        samples.emplace_back(new AudioSample(std::move(block), data, kFrames, 2, 44100, SampleFormat::S16));
        voices.emplace_back(new MixerVoice());
        voices.back()->sample = samples.back().get();
        mixer.AddVoice(voices.back().get());
    }
    std::vector<int16_t> out(size_t(kFrames) * 2);
    for (auto _ : state) {
        for (auto& voice : voices) {
            voice->position = 0;
            voice->state = MixerVoice::PLAYING;
        }
        mixer.Mix(out.data(), kFrames);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(state.iterations() * kFrames * kChannels);
}
BENCHMARK(BM_MixerMix32Channels)->Unit(benchmark::kMillisecond);

void BM_SdlMixAudioFormat32Channels(benchmark::State& state) {
    const auto sources = MakeSources();
    std::vector<int16_t> out(size_t(kFrames) * 2);
    const Uint32 bytes = Uint32(out.size() * 2);
    for (auto _ : state) {
        std::memset(out.data(), 0, bytes);
        for (const auto& source : sources) {
            SDL_MixAudioFormat(reinterpret_cast<Uint8*>(out.data()), reinterpret_cast<const Uint8*>(source.data()),
                               AUDIO_S16SYS, bytes, SDL_MIX_MAXVOLUME);
        }
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(state.iterations() * kFrames * kChannels);
}
BENCHMARK(BM_SdlMixAudioFormat32Channels)->Unit(benchmark::kMillisecond);

std::vector<uint8_t> ReadFile(const std::string& path) {
    std::vector<uint8_t> bytes;
    if (FILE* file = std::fopen(path.c_str(), "rb")) {
        std::fseek(file, 0, SEEK_END);
        bytes.resize(size_t(std::ftell(file)));
        std::fseek(file, 0, SEEK_SET);
        if (std::fread(bytes.data(), 1, bytes.size(), file) != bytes.size())
            bytes.clear();
        std::fclose(file);
    }
    return bytes;
}

const std::string kEffect = std::string(MERVALE_FIXTURES_DIR) + "/sounds/effect5s.ogg";

// The cache's WAVE file of the effect, made once by the sound manager's own cache writer.
const std::string& CachedEffect() {
    static std::string path;
    if (path.empty()) {
        char folder[] = "/tmp/audio-bench-XXXXXX";
        if (!mkdtemp(folder))
            std::abort();
        path = std::string(folder) + "/effect5s.wav";
        MixerSoundInfo info;
        if (!info.LoadFile(kEffect))
            std::abort();
        // The manager only writes the file here: it needs no sound device.
        SetManualAudioOutput(true);
        MixerSoundManager manager(nullptr);
        if (!manager.WriteWavCache(&info, path, 1262304000))
            std::abort();
        std::atexit([] {
            std::remove(path.c_str());
            rmdir(path.substr(0, path.rfind('/')).c_str());
        });
    }
    return path;
}

// A load as the sound manager does it: the whole file read, then decoded into the sample it keeps.
void LoadEffect(benchmark::State& state, const std::string& path) {
    for (auto _ : state) {
        MixerSoundInfo info;
        if (!info.LoadFile(path))
            std::abort();
        benchmark::DoNotOptimize(info.GetSample());
    }
}

void BM_LoadEffectFromOgg(benchmark::State& state) {
    LoadEffect(state, kEffect);
}
BENCHMARK(BM_LoadEffectFromOgg)->Unit(benchmark::kMillisecond);

void BM_LoadEffectFromCachedWav(benchmark::State& state) {
    LoadEffect(state, CachedEffect());
}
BENCHMARK(BM_LoadEffectFromCachedWav)->Unit(benchmark::kMillisecond);

void BM_FreadCachedWav(benchmark::State& state) {
    const std::string& path = CachedEffect();
    for (auto _ : state)
        benchmark::DoNotOptimize(ReadFile(path));
}
BENCHMARK(BM_FreadCachedWav)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
