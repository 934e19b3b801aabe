/*
 * Checks MersenneTwister against fixed outputs and against std::mt19937, and tests how its state
 * is saved and restored. Serialize writes kStateBytes bytes of little-endian state words. The
 * string constructor loads such a state and regenerates it before the first value. SetState loads
 * a state but keeps the current draw index. The helpers untemper a chosen output and plant it in
 * one state word, so NextFloat can be checked on exact inputs.
 */
#include "base/MersenneTwister.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

using namespace Lumo;

namespace {

// The tempering of MT19937 undone, so a test can plant a chosen output in a state word.
uint32_t UndoRightShift(uint32_t y, int shift) {
    // Each round fixes at least shift more top bits, so 32/shift + 1 rounds cover all 32 (3 rounds
    // for shift 11).
    uint32_t x = y;
    for (int i = 0; i < 32 / shift + 1; ++i)
        x = y ^ (x >> shift);
    return x;
}

// This is the mirror of UndoRightShift: the masked left shift is peeled off from the low bits
// upward, at least shift bits per round.
uint32_t UndoLeftShift(uint32_t y, int shift, uint32_t mask) {
    uint32_t x = y;
    for (int i = 0; i < 32 / shift + 1; ++i)
        x = y ^ ((x << shift) & mask);
    return x;
}

// The steps run in the reverse order of tempering, so the state word it returns tempers back to y
// when drawn.
uint32_t Untemper(uint32_t y) {
    y = UndoRightShift(y, 18);
    y = UndoLeftShift(y, 15, 0xEFC60000u);
    y = UndoLeftShift(y, 7, 0x9D2C5680u);
    return UndoRightShift(y, 11);
}

// All other words are zero; the word is stored least significant byte first at byte index*4,
// matching the layout that SerializedWordsAreLittleEndian checks.
std::string StateWithWord(int index, uint32_t word) {
    std::string state(MersenneTwister::kStateBytes, '\0');
    for (int b = 0; b < 4; ++b)
        state[size_t(index) * 4 + size_t(b)] = char((word >> (8 * b)) & 0xFF);
    return state;
}

} // namespace

TEST(MersenneTwisterTest, GoldenSequences) {
    struct Case {
        const char* name;
        MersenneTwister generator;
        int32_t first[3];
    };
    // This generator is seeded with another value first, so the case shows that SRand(0) reseeds
    // rather than keeping the earlier state.
    MersenneTwister zeroSeed(12345);
    zeroSeed.SRand(0);
    // The default generator, seed 4357 and SRand(0) yield the same first three values, so both the
    // default and a zero seed behave as 4357; seed 5489 yields a different sequence.
    Case cases[] = {
        {"default", MersenneTwister(), {2146374468, 699692587, 1213834231}},
        {"seed 4357", MersenneTwister(4357), {2146374468, 699692587, 1213834231}},
        {"SRand(0)", zeroSeed, {2146374468, 699692587, 1213834231}},
        {"seed 5489", MersenneTwister(5489), {1351727964, 581869302, 1742863086}},
    };
    for (auto& c : cases) {
        for (int32_t expected : c.first)
            EXPECT_EQ(c.generator.Next(), expected) << c.name;
    }
}

// The standard MT19937 with the top bit of every output cleared, across several state regenerations.
TEST(MersenneTwisterTest, MatchesStandardMt19937WithTopBitCleared) {
    // 2000 draws span more than three 624-word blocks, and the seeds include the extreme
    // 0xFFFFFFFF.
    for (uint32_t seed : {1u, 4357u, 0xDEADBEEFu, 0xFFFFFFFFu}) {
        MersenneTwister generator(seed);
        std::mt19937 reference(seed);
        for (int i = 0; i < 2000; ++i)
            ASSERT_EQ(uint32_t(generator.Next()), reference() & 0x7FFFFFFFu) << "seed " << seed << " value " << i;
    }
}

TEST(MersenneTwisterTest, SavedStateRestoresTheSequence) {
    // Saved at a block boundary, the restored generator (which regenerates first) continues exactly.
    for (int drawn : {0, 624, 1248}) {
        MersenneTwister original(99);
        for (int i = 0; i < drawn; ++i)
            original.Next();
        std::string state = original.Serialize();
        ASSERT_EQ(state.size(), MersenneTwister::kStateBytes);
        // The length must equal kStateBytes, otherwise the constructor falls back to the default
        // sequence, as the wrong-length test shows.
        MersenneTwister restored(state);
        for (int i = 0; i < 700; ++i)
            ASSERT_EQ(restored.Next(), original.Next()) << "after " << drawn << ", value " << i;
    }
}

TEST(MersenneTwisterTest, SerializedWordsAreLittleEndian) {
    MersenneTwister generator(0x01020304u);
    std::string state = generator.Serialize();
    EXPECT_EQ(state.substr(0, 4), std::string("\x04\x03\x02\x01", 4));
}

TEST(MersenneTwisterTest, StateOfWrongLengthSeedsTheDefault) {
    // Empty, one byte short and one byte long states all give the default sequence, whatever the
    // fill byte.
    for (size_t length : {size_t(0), MersenneTwister::kStateBytes - 1, MersenneTwister::kStateBytes + 1}) {
        MersenneTwister fromState(std::string(length, '\x7f'));
        MersenneTwister reference;
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ(fromState.Next(), reference.Next()) << length << " bytes";
    }
}

TEST(MersenneTwisterTest, ConstructorRegeneratesButSetStateKeepsTheIndex) {
    MersenneTwister source(7);
    // 630 draws are 624 + 6, so source has regenerated once and is six values into its second
    // block.
    int32_t sourceValues[630];
    for (int32_t& v : sourceValues)
        v = source.Next();
    // source has drawn its first block and six values of the second: its state is the second block.
    std::string secondBlock = source.Serialize();

    MersenneTwister target(1);
    for (int i = 0; i < 5; ++i)
        target.Next();
    target.SetState(secondBlock);
    // target has drawn 5 values, so its next value comes from word 5 of the loaded block, which is
    // source draw 624 + 5.
    EXPECT_EQ(target.Next(), sourceValues[624 + 5]) << "SetState continues at the target's own index";

    MersenneTwister constructed(secondBlock);
    MersenneTwister sourceAgain(7);
    for (int i = 0; i < 1248; ++i)
        sourceAgain.Next();
    // Construction regenerates the loaded second block into the third, so its first value equals
    // draw 1248, counting from zero, of a fresh seed-7 generator.
    EXPECT_EQ(constructed.Next(), sourceAgain.Next()) << "the constructor regenerates before the first value";
}

TEST(MersenneTwisterTest, NextFloatCoversZeroToXInclusive) {
    struct Case {
        uint32_t output;
        float x;
        float expected;
    };
    const Case cases[] = {
        {0x7FFFFFFFu, 1.0f, 1.0f},
        {0xFFFFFFFFu, 1.0f, 1.0f}, // the top bit is dropped
        {0x00000000u, 5.0f, 0.0f},
        {0x80000000u, 5.0f, 0.0f},
        // Divided by 2^31 - 1, not 2^31: the two quotients round to different floats here.
        {0x40000540u, 1.0f, 0.5000006556510925f},
        {0x7FFFFFFFu, 300.0f, 300.0f},
    };
    for (const auto& c : cases) {
        MersenneTwister generator;
        // After 623 draws the index sits on word 623, the last one; SetState keeps that index, so
        // the planted word becomes the next output.
        for (int i = 0; i < 623; ++i)
            generator.Next();
        generator.SetState(StateWithWord(623, Untemper(c.output)));
        // The output's top bit is cleared and the rest is divided by 2^31 - 1, then scaled by x;
        // the largest output therefore gives exactly x.
        EXPECT_EQ(generator.NextFloat(c.x), c.expected) << std::hex << c.output;
    }
}

TEST(MersenneTwisterTest, NextBelowIsNextModuloN) {
    // For n of 0x80000000 and above, the 31-bit outputs are already below n, so the modulo leaves
    // them unchanged.
    for (uint32_t n : {1u, 7u, 1000u, 0x80000000u, 0xFFFFFFFFu}) {
        MersenneTwister a(42);
        MersenneTwister b(42);
        for (int i = 0; i < 50; ++i)
            ASSERT_EQ(a.NextBelow(n), uint32_t(b.Next()) % n) << "n = " << n;
    }
}

// An empty range answers 0 instead of dividing by zero, and still uses up one value.
TEST(MersenneTwisterTest, NextBelowZeroIsSafe) {
    MersenneTwister a(3);
    MersenneTwister b(3);
    EXPECT_EQ(a.NextBelow(0), 0u);
    // b discards one value so both generators are aligned again before the comparison.
    b.Next();
    EXPECT_EQ(a.Next(), b.Next());
}
