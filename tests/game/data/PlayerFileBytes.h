// The player file as its table describes it, written byte by byte apart from the game's own serialiser for any
// version, a profile with a different value in every saved field, and the comparison of two profiles' saved fields.
#pragma once

#include "game/data/PlayerProgress.h"

#include <cstdint>
#include <cstring>
#include <gtest/gtest.h>
#include <vector>

namespace PlayerFileTesting {

using namespace Mervale;

// Little-endian bytes as the file table describes them.
class FileBytes {
public:
    // Writes the value's two's-complement bits, lowest byte first: -2 gives FE FF FF FF, and
    // 0x01020304 gives 04 03 02 01.
    void Long(int32_t v) {
        for (int i = 0; i < 4; ++i)
            bytes.push_back(static_cast<uint8_t>(static_cast<uint32_t>(v) >> (8 * i)));
    }
    // Low byte, then high byte. Callers cast signed fields to uint16_t, so -1 is written as FF FF.
    void Short(uint16_t v) {
        bytes.push_back(static_cast<uint8_t>(v));
        bytes.push_back(static_cast<uint8_t>(v >> 8));
    }
    void Byte(uint8_t v) { bytes.push_back(v); }
    // Copies the float's bit pattern rather than converting its value, so 1.0f (bits 0x3F800000)
    // is written as 00 00 80 3F.
    void Float(float f) {
        uint32_t v;
        std::memcpy(&v, &f, 4);
        Long(static_cast<int32_t>(v));
    }
    // Bits least significant first, then padded to the byte.
    void Bits(const std::vector<bool>& bits) {
        // Each group of eight flags fills one byte, the first flag in bit 0. For example, true,
        // false, true, true, false, false gives one byte, 0x0D, and nine flags give two bytes, the
        // ninth in bit 0 of the second. An empty vector writes nothing.
        for (size_t i = 0; i < bits.size(); i += 8) {
            uint8_t b = 0;
            for (size_t j = 0; j < 8 && i + j < bits.size(); ++j)
                b |= bits[i + j] ? uint8_t(1u << j) : 0;
            bytes.push_back(b);
        }
    }
    // The count is written as a Long, and only a count above 50 is followed by the four mark
    // bytes. A list of 50 has no mark, and a list of 51 has one.
    void Count(size_t n) {
        Long(static_cast<int32_t>(n));
        if (n > 50)
            for (char c : {'T', 'C', 'E', 'V'})
                bytes.push_back(static_cast<uint8_t>(c));
    }
    void IntList(const std::vector<int32_t>& v) {
        Count(v.size());
        for (int32_t x : v)
            Long(x);
    }
    void FloatList(const std::vector<float>& v) {
        Count(v.size());
        for (float x : v)
            Float(x);
    }
    void CharList(const std::vector<char>& v) {
        Count(v.size());
        for (char x : v)
            Byte(static_cast<uint8_t>(x));
    }
    // The flags are packed after the count and mark. For example, 97 trophies take 4 count bytes,
    // 4 mark bytes and 13 flag bytes.
    void BitList(const std::vector<bool>& v) {
        Count(v.size());
        Bits(v);
    }

    // Each writer appends here, in call order; the result is read once writing is finished.
    std::vector<uint8_t> bytes;
};

// The player-file rows from the given version on, for the values of a profile.
inline std::vector<uint8_t> ReferenceFile(const PlayerProgress& p, int version) {
    FileBytes f;
    // Below version 12 there are no rows, so the result is empty.
    if (version < 12)
        return f.bytes;
    const CampaignProgress& s = p.campaigns[0];
    f.Long(s.restartCount);
    f.Long(s.highestLevel);
    f.Long(s.currentLevel);
    f.Long(s.totalScore);
    // The rows go slot by slot: slot 0's five values, then slot 1's, and so on, for 40 Longs in
    // all.
    for (int i = 0; i < 8; ++i) {
        f.Long(p.challengeBest[i]);
        f.Long(p.relaxCustomers[i]);
        f.Long(p.relaxMoney[i]);
        f.Long(p.relaxPlayTicks[i]);
        f.Long(p.relaxSessions[i]);
    }
    // Each hint count is narrowed to one byte, so only its low byte is written.
    f.Byte(static_cast<uint8_t>(p.tipMeterHintCount));
    f.Byte(static_cast<uint8_t>(p.trashHintCount));
    f.Short(static_cast<uint16_t>(s.fullMeterLevel));
    f.CharList(p.itemChoices);
    f.IntList(s.levelScores);
    f.FloatList(s.levelRatings);
    // Each later version appends its rows after the earlier ones. For the same profile, the bytes
    // of one version are therefore a prefix of the next version's.
    if (version >= 13)
        f.Bits({s.completed, s.newLevelReached, p.firstNoticeShown, p.secondNoticeShown, p.optionCheckbox7,
                p.optionCheckbox8});
    if (version >= 14)
        f.BitList(p.trophiesEarned);
    if (version >= 15) {
        f.Long(p.customersServed);
        // One Long for every element of the two arrays, in array order.
        for (int c : p.servedCounts)
            f.Long(c);
        for (int c : p.topServices)
            f.Long(c);
    }
    if (version >= 16)
        f.Long(p.flags);
    // The second campaign repeats the first one's rows with a different layout: its Short follows
    // totalScore directly, and its bit group holds only two flags.
    if (version >= 18) {
        const CampaignProgress& x = p.campaigns[1];
        f.Long(x.restartCount);
        f.Long(x.highestLevel);
        f.Long(x.currentLevel);
        f.Long(x.totalScore);
        f.Short(static_cast<uint16_t>(x.fullMeterLevel));
        f.IntList(x.levelScores);
        f.FloatList(x.levelRatings);
        f.Bits({x.completed, x.newLevelReached});
    }
    if (version >= 20)
        f.Long(p.autoServeHintCount);
    if (version >= 21)
        f.BitList(p.trophiesShared);
    return f.bytes;
}

// A profile with a different value in every saved field and lists long enough to need the "TCEV" mark.
inline void FillDistinct(PlayerProgress& p) {
    // The lists below have 60, 70, 97, 55 and 64 entries. Each exceeds 50, so every list that
    // ReferenceFile writes carries the mark bytes.
    CampaignProgress& s = p.campaigns[0];
    s.restartCount = 3;
    s.highestLevel = 12;
    s.currentLevel = 11;
    s.fullMeterLevel = 7;
    s.completed = true;
    s.newLevelReached = false;
    for (int i = 0; i < 60; ++i) {
        s.levelScores.push_back(100 + i);
        s.levelRatings.push_back(0.5f + i * 0.01f);
    }
    s.totalScore = s.SumScores();
    for (int i = 0; i < 8; ++i) {
        p.challengeBest[i] = 1000 + i;
        p.relaxCustomers[i] = 2000 + i;
        p.relaxMoney[i] = 3000 + i;
        p.relaxPlayTicks[i] = 4000 + i;
        p.relaxSessions[i] = 5000 + i;
    }
    // 100 and 7 both fit in the single byte each is written as.
    p.tipMeterHintCount = 100;
    p.trashHintCount = 7;
    for (int i = 0; i < 70; ++i)
        p.itemChoices.push_back(static_cast<char>(i % 62));
    p.firstNoticeShown = true;
    p.secondNoticeShown = false;
    p.optionCheckbox7 = true;
    p.optionCheckbox8 = false;
    for (int i = 0; i < 97; ++i)
        p.trophiesEarned.push_back(i % 3 == 0);
    p.customersServed = 777;
    for (int i = 0; i < kItemTypeCount; ++i)
        p.servedCounts[i] = 10 + i;
    for (int i = 0; i < kCustomerTypeCount; ++i)
        p.topServices[i] = 20 + i;
    p.flags = 0x5A5;
    CampaignProgress& x = p.campaigns[1];
    x.restartCount = 1;
    x.highestLevel = 55;
    x.currentLevel = 54;
    // -1 makes the second campaign's Short come out as FF FF.
    x.fullMeterLevel = -1;
    x.completed = false;
    x.newLevelReached = true;
    for (int i = 0; i < 55; ++i) {
        x.levelScores.push_back(900 + i);
        // 4.25 is exact in a float, so the reread ratings compare equal without rounding.
        x.levelRatings.push_back(4.25f);
    }
    x.totalScore = x.SumScores();
    p.autoServeHintCount = 42;
    for (int i = 0; i < 64; ++i)
        p.trophiesShared.push_back(i % 5 == 1);
}

// Uses EXPECT rather than ASSERT, so every differing field is reported in one run, not just the
// first.
inline void ExpectSameSavedFields(const PlayerProgress& a, const PlayerProgress& b) {
    for (int c = 0; c < 2; ++c) {
        // Tags each failure with the campaign index, 0 or 1.
        SCOPED_TRACE(c);
        const CampaignProgress& x = a.campaigns[c];
        const CampaignProgress& y = b.campaigns[c];
        EXPECT_EQ(x.restartCount, y.restartCount);
        EXPECT_EQ(x.highestLevel, y.highestLevel);
        EXPECT_EQ(x.currentLevel, y.currentLevel);
        EXPECT_EQ(x.totalScore, y.totalScore);
        EXPECT_EQ(x.completed, y.completed);
        EXPECT_EQ(x.newLevelReached, y.newLevelReached);
        EXPECT_EQ(x.levelScores, y.levelScores);
        EXPECT_EQ(x.levelRatings, y.levelRatings);
    }
    // memcmp compares each fixed array byte for byte over its whole size. A failure says only that
    // the arrays differ, not which element.
    EXPECT_EQ(std::memcmp(a.challengeBest, b.challengeBest, sizeof a.challengeBest), 0);
    EXPECT_EQ(std::memcmp(a.relaxCustomers, b.relaxCustomers, sizeof a.relaxCustomers), 0);
    EXPECT_EQ(std::memcmp(a.relaxMoney, b.relaxMoney, sizeof a.relaxMoney), 0);
    EXPECT_EQ(std::memcmp(a.relaxPlayTicks, b.relaxPlayTicks, sizeof a.relaxPlayTicks), 0);
    EXPECT_EQ(std::memcmp(a.relaxSessions, b.relaxSessions, sizeof a.relaxSessions), 0);
    EXPECT_EQ(std::memcmp(a.servedCounts, b.servedCounts, sizeof a.servedCounts), 0);
    EXPECT_EQ(std::memcmp(a.topServices, b.topServices, sizeof a.topServices), 0);
    EXPECT_EQ(a.tipMeterHintCount, b.tipMeterHintCount);
    EXPECT_EQ(a.trashHintCount, b.trashHintCount);
    EXPECT_EQ(a.itemChoices, b.itemChoices);
    EXPECT_EQ(a.firstNoticeShown, b.firstNoticeShown);
    EXPECT_EQ(a.secondNoticeShown, b.secondNoticeShown);
    EXPECT_EQ(a.optionCheckbox7, b.optionCheckbox7);
    EXPECT_EQ(a.optionCheckbox8, b.optionCheckbox8);
    EXPECT_EQ(a.trophiesEarned, b.trophiesEarned);
    EXPECT_EQ(a.customersServed, b.customersServed);
    EXPECT_EQ(a.flags, b.flags);
    EXPECT_EQ(a.autoServeHintCount, b.autoServeHintCount);
    EXPECT_EQ(a.trophiesShared, b.trophiesShared);
}

} // namespace PlayerFileTesting
