// MT19937 as the framework uses it: outputs have their top bit cleared, not shifted out.
#include "base/MersenneTwister.h"

namespace Lumo {

namespace {
constexpr int kShift = 397;
constexpr uint32_t kMatrixA = 0x9908B0DFu;
} // namespace

MersenneTwister::MersenneTwister() {
    SRand(kDefaultSeed);
}

MersenneTwister::MersenneTwister(uint32_t seed) {
    SRand(seed);
}

MersenneTwister::MersenneTwister(const std::string& state) {
    LoadState(state);
    mIndex = kStateWords + 1;
}

void MersenneTwister::SRand(uint32_t seed) {
    if (seed == 0)
        seed = kDefaultSeed;
    mState[0] = seed;
    // Each word is derived from the one before, mixing in its high bits and its index, so the seed
    // alone determines the state.
    for (int i = 1; i < kStateWords; ++i)
        mState[i] = uint32_t(i) + 1812433253u * (mState[i - 1] ^ (mState[i - 1] >> 30));
    // An index at the end makes the first Next regenerate.
    mIndex = kStateWords;
}

void MersenneTwister::Regenerate() {
    for (int i = 0; i < kStateWords; ++i) {
        // Joins the top bit of word i with the low 31 bits of the next word; the modulo wraps the
        // last word round to word 0. For i + kShift past the end, the wrap reaches words already
        // regenerated in this pass.
        uint32_t y = (mState[i] & 0x80000000u) | (mState[(i + 1) % kStateWords] & 0x7FFFFFFFu);
        mState[i] = mState[(i + kShift) % kStateWords] ^ (y >> 1) ^ ((y & 1) ? kMatrixA : 0);
    }
    mIndex = 0;
}

int32_t MersenneTwister::Next() {
    if (mIndex >= kStateWords)
        Regenerate();
    uint32_t y = mState[mIndex++];
    y ^= y >> 11;
    y ^= (y << 7) & 0x9D2C5680u;
    y ^= (y << 15) & 0xEFC60000u;
    y ^= y >> 18;
    // The top bit is masked off rather than shifted out. Changing this changes every sequence the
    // generator gives.
    return int32_t(y & 0x7FFFFFFFu);
}

uint32_t MersenneTwister::NextBelow(uint32_t n) {
    uint32_t value = uint32_t(Next());
    // A range of 0 has no values; answering 0 keeps the sequence position without a division by zero.
    return n == 0 ? 0 : value % n;
}

float MersenneTwister::NextFloat(float x) {
    // Dividing by 2147483647, the largest output, gives a fraction in [0, 1], so x itself can come
    // out.
    return float(double(x) * (double(Next()) / 2147483647.0));
}

std::string MersenneTwister::Serialize() const {
    std::string out(kStateBytes, '\0');
    for (int i = 0; i < kStateWords; ++i) {
        for (int b = 0; b < 4; ++b)
            out[size_t(i) * 4 + size_t(b)] = char((mState[i] >> (8 * b)) & 0xFF);
    }
    return out;
}

void MersenneTwister::SetState(const std::string& state) {
    // On a wrong-length string, LoadState reseeds, and that resets the index. Restoring the index
    // here keeps the old position in either case.
    int32_t index = mIndex;
    LoadState(state);
    mIndex = index;
}

void MersenneTwister::LoadState(const std::string& state) {
    if (state.size() != kStateBytes) {
        SRand(kDefaultSeed);
        return;
    }
    for (int i = 0; i < kStateWords; ++i) {
        uint32_t word = 0;
        for (int b = 0; b < 4; ++b)
            word |= uint32_t(uint8_t(state[size_t(i) * 4 + size_t(b)])) << (8 * b);
        mState[i] = word;
    }
}

} // namespace Lumo
