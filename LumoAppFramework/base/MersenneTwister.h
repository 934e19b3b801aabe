// The framework's pseudo-random generator: MT19937 with 31-bit outputs, deterministic for a seed on every platform.
#pragma once
#include <cstdint>
#include <string>

namespace Lumo {

class MersenneTwister {
public:
    static constexpr int kStateWords = 624;
    static constexpr uint32_t kDefaultSeed = 4357;
    // Length in bytes of a saved state: the state words, little-endian, without the index.
    static constexpr size_t kStateBytes = kStateWords * 4;

    MersenneTwister();
    explicit MersenneTwister(uint32_t seed);
    // A state string of exactly kStateBytes bytes becomes the state words; anything else seeds with kDefaultSeed.
    // Either way the next value regenerates the state first.
    explicit MersenneTwister(const std::string& state);

    // Seed 0 stands for kDefaultSeed.
    void SRand(uint32_t seed);
    // 0 to 0x7FFFFFFF.
    int32_t Next();
    // Next() modulo n.
    uint32_t NextBelow(uint32_t n);
    // From 0 to x, both inclusive.
    float NextFloat(float x);

    std::string Serialize() const;
    // Like the constructor from a saved state, but the index keeps its value.
    void SetState(const std::string& state);

private:
    void LoadState(const std::string& state);
    void Regenerate();

    uint32_t mState[kStateWords];
    int32_t mIndex;
};

} // namespace Lumo
