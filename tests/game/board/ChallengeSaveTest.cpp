// The saved challenge ("challenge.sav"): written between two rounds, read back at a level start, and refused and
// removed when it is damaged, cut short, another player's, or holds values no challenge reaches.
#include "BoardHarness.h"

#include "TestUtil.h"
#include "base/FileUtils.h"
#include "base/Paths.h"

#include "../FixtureLevels.h"

#include <cmath>
#include <cstring>
#include <functional>
#include <gtest/gtest.h>

using namespace Mervale;

namespace {

using Bytes = std::vector<unsigned char>;

class ChallengeSaveTest : public ::testing::Test {
protected:
    void SetUp() override {
        oldStorage = Lumo::GetAppStorageFolder();
        Lumo::SetAppStorageFolder(storage.Path() + "/");
        ChallengeSavePending = false;
        RestoreSavedChallenge = false;
        // The player id is 7 so the file's second word, bytes 4 to 7, reads 7 0 0 0 in the first
        // test and "another player's" can be faked by writing 8 there.
        fx.profile->id = 7;
        fx.Start(ROUNDS);
    }
    // Both flags are cleared again so a later test never starts with a pending save or a restore
    // request left from this one, and the old storage folder comes back.
    void TearDown() override {
        ChallengeSavePending = false;
        RestoreSavedChallenge = false;
        Lumo::SetAppStorageFolder(oldStorage);
    }

    Board& B() { return *fx.board; }
    std::string File() const { return Board::GetChallengeSavePath(); }
    bool FileExists() const { return Lumo::PathExists(File()); }
    Bytes FileBytes() const { return TestUtil::ReadFileBytes(File()); }
    void WriteFile(const Bytes& bytes) { TestUtil::WriteFileBytes(File(), bytes); }
    // A challenge in round 3 with 2140 money and every other field its own value.
    void PlayToRoundThree() {
        // Each field gets a value different from the others, so a field saved into or read from
        // another field's place shows up in Fields().
        B().tally.roundCount = 3;
        B().tally.money = 2140;
        B().tally.tick = 5000;
        B().tally.customersServed = 31;
        B().tally.starsTotal = 140;
        B().tally.tipsTotal = 600;
        B().tally.baseEarnings = 1400;
        B().tally.powerUpMoney = 140;
        B().timers.speedTimer = 250;
        B().timers.happyTimer = 0;
        B().tally.powerUpLastTick[POWERUP_SPEED] = 4750;
        // The selected level is set to ROUNDS so the file's third word, bytes 8 to 11, equals the
        // level the fixture started.
        fx.profile->selectedLevel = ROUNDS;
    }
    // The little-endian word at a byte offset of the file.
    static void Put(Bytes& bytes, size_t at, uint32_t word) {
        // Byte i takes bits 8i to 8i+7 of the word, lowest first: Put(b, 4, 8) writes 08 00 00 00
        // at bytes 4 to 7.
        for (int i = 0; i < 4; ++i)
            bytes[at + i] = static_cast<unsigned char>(word >> (8 * i));
    }
    // The fields the file restores, as text, to compare two boards.
    std::string Fields() {
        Board& b = B();
        std::string text;
        for (int v : {fx.profile->selectedLevel, b.tally.roundCount, b.tally.money, b.tally.tick, b.tally.customersLost,
                      b.tally.customersServed, b.tally.starsTotal, b.tally.tipsTotal, b.tally.baseEarnings,
                      b.tally.powerUpMoney, b.timers.speedTimer, b.timers.happyTimer, b.tally.powerUpLastTick[0],
                      b.tally.powerUpLastTick[1], b.tally.powerUpLastTick[2], b.tally.powerUpLastTick[3],
                      b.counter.savedTreatCount, b.display.displayedMoney})
            text += std::to_string(v) + " ";
        // The float charge is copied bit for bit into an integer so two charges compare equal only
        // when every bit matches, a NaN included, which printing the float would not show.
        uint32_t charge;
        std::memcpy(&charge, &b.counter.savedTipMeterCharge, 4);
        return text + std::to_string(charge);
    }

    TestUtil::TempDir storage;
    std::string oldStorage;
    GameTest::BoardFixture fx;
};

TEST_F(ChallengeSaveTest, ASavedRoundReadsBackAsItWas) {
    PlayToRoundThree();
    B().SaveChallenge();
    EXPECT_TRUE(ChallengeSavePending);
    const Bytes bytes = FileBytes();
    // 80 bytes is twenty four-byte words; only the first four are checked byte by byte here, the
    // rest through Fields().
    ASSERT_EQ(bytes.size(), 80u);
    EXPECT_EQ(std::vector<unsigned char>(bytes.begin(), bytes.begin() + 16),
              (Bytes{1, 0, 0, 0, 7, 0, 0, 0, ROUNDS, 0, 0, 0, 3, 0, 0, 0}))
        << "version, player, selected level, round";
    // Saving has already left GlobalTick at the tally's tick and the displayed money at the
    // tally's money.
    EXPECT_EQ(GlobalTick, 5000);
    EXPECT_EQ(B().display.displayedMoney, 2140);
    const std::string saved = Fields();

    // The fields are zeroed and another level is selected so each of them can only come back from
    // the file.
    B().tally.roundCount = B().tally.money = B().tally.tick = B().timers.speedTimer = B().display.displayedMoney = 0;
    fx.profile->selectedLevel = 2;
    GlobalTick = 0;
    ASSERT_TRUE(B().LoadChallenge());
    EXPECT_EQ(B().tally.roundCount, 3);
    EXPECT_EQ(B().tally.money, 2140);
    EXPECT_EQ(B().display.displayedMoney, 2140);
    EXPECT_EQ(GlobalTick, 5000);
    EXPECT_EQ(Fields(), saved);
    EXPECT_TRUE(FileExists()) << "a load alone keeps the file; the level start removes it";
}

TEST_F(ChallengeSaveTest, AFileThatCannotBeRestoredIsRemovedAndChangesNothing) {
    PlayToRoundThree();
    B().SaveChallenge();
    const Bytes good = FileBytes();
    struct Case {
        const char* name;
        std::function<void(Bytes&)> damage;
    };
    // The NaN's bits are taken from nanf so the charge word holds a real NaN pattern rather than a
    // chosen number.
    const float nan = std::nanf("");
    uint32_t nanBits;
    std::memcpy(&nanBits, &nan, 4);
    // The damaged words lie at byte 0 (version), 4 (player), 8 (selected level), 12 (round), 16
    // (money), 48 (speed timer), 72 (treat count) and 76 (tip meter charge); 79 bytes drops the
    // last byte of the charge.
    const Case cases[] = {
        {"another player's", [](Bytes& b) { Put(b, 4, 8); }},
        {"79 bytes, cut inside the charge", [](Bytes& b) { b.resize(79); }},
        {"version 2", [](Bytes& b) { Put(b, 0, 2); }},
        {"empty, as saved without a player", [](Bytes& b) { b.clear(); }},
        {"speed timer 2,000,000,000", [](Bytes& b) { Put(b, 48, 2000000000u); }},
        {"money 200,000,000", [](Bytes& b) { Put(b, 16, 200000000u); }},
        {"selected level 1000", [](Bytes& b) { Put(b, 8, 1000u); }},
        {"negative round count", [](Bytes& b) { Put(b, 12, static_cast<uint32_t>(-1)); }},
        {"treat count 10,000,001", [](Bytes& b) { Put(b, 72, 10000001u); }},
        {"negative treat count", [](Bytes& b) { Put(b, 72, static_cast<uint32_t>(-1)); }},
        {"a NaN charge", [nanBits](Bytes& b) { Put(b, 76, nanBits); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case starts from the good file, so only one damage is tested at a time.
        Bytes bytes = good;
        c.damage(bytes);
        WriteFile(bytes);
        // Values unlike the saved ones are set before each load, so any field restored by a
        // refused file would change Fields().
        B().tally.roundCount = 9;
        B().tally.money = 11;
        fx.profile->selectedLevel = 2;
        const std::string before = Fields();
        EXPECT_FALSE(B().LoadChallenge());
        EXPECT_FALSE(FileExists());
        EXPECT_EQ(Fields(), before) << "nothing restored, the selected level kept";
    }
    // A missing file: nothing, nothing reported.
    EXPECT_FALSE(B().LoadChallenge());
}

// A power-up's last tick is restored from -10,000,000 (the unused value is -100,000) to 10,000,000; beyond either
// end the file is damaged.
TEST_F(ChallengeSaveTest, APowerUpsLastTickLiesWithinTenMillionEitherWay) {
    PlayToRoundThree();
    struct Case {
        int32_t last;
        bool loads;
    };
    // The edges -10,000,000 and 10,000,000 load; one tick past either end is refused.
    const Case cases[] = {
        {-10000000, true}, {-100000, true}, {10000000, true}, {-10000001, false}, {10000001, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.last);
        B().tally.powerUpLastTick[POWERUP_ALLHAPPY] = c.last;
        B().SaveChallenge();
        // The field is reset to 0 after saving, so a refused load leaves 0 and an accepted one
        // brings back the saved value.
        B().tally.powerUpLastTick[POWERUP_ALLHAPPY] = 0;
        EXPECT_EQ(B().LoadChallenge(), c.loads);
        EXPECT_EQ(B().tally.powerUpLastTick[POWERUP_ALLHAPPY], c.loads ? c.last : 0);
        // An accepted load keeps the file; a refused one removes it.
        EXPECT_EQ(FileExists(), c.loads);
    }
}

TEST_F(ChallengeSaveTest, EveryCutOrChangedByteIsRestoredWholeOrRemoved) {
    PlayToRoundThree();
    B().SaveChallenge();
    const Bytes good = FileBytes();
    // Every length from 0 to 79 bytes is one short at least, and each is refused and removed.
    for (size_t size = 0; size < good.size(); ++size) {
        WriteFile(Bytes(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(size)));
        EXPECT_FALSE(B().LoadChallenge()) << size;
        EXPECT_FALSE(FileExists()) << size;
    }
    // Each byte changed to a few values: a file that loads is taken whole, so writing it again gives its bytes.
    for (size_t at = 0; at < good.size(); ++at) {
        for (unsigned char value : {0x00, 0x80, 0xFF}) {
            // A value equal to the byte already there would leave the file unchanged, so it is
            // skipped.
            if (good[at] == value)
                continue;
            Bytes bytes = good;
            bytes[at] = value;
            WriteFile(bytes);
            if (B().LoadChallenge()) {
                // If the load took every field, saving again writes exactly the bytes that were
                // loaded, so a partly applied or altered read shows as a difference.
                B().SaveChallenge();
                EXPECT_EQ(FileBytes(), bytes) << "byte " << at << " = " << int(value);
            } else {
                EXPECT_FALSE(FileExists()) << "byte " << at << " = " << int(value);
            }
        }
    }
}

TEST_F(ChallengeSaveTest, ALevelStartRestoresTheChallengeWithThreeSecondsMore) {
    PlayToRoundThree();
    // The saved time left, 1200, does not come back: the restore starts a fresh round of 6000
    // ticks plus the 300.
    B().timers.challengeTimeLeft = 1200;
    B().timers.happyTimer = 40;
    B().SaveChallenge();
    ASSERT_TRUE(FileExists());
    // Earlier calls are cleared so the search for the pause menu only sees calls made by this
    // level start.
    fx.game.calls.clear();
    RestoreSavedChallenge = true;
    fx.Start(ROUNDS);
    // The level start consumes the restore request.
    EXPECT_FALSE(RestoreSavedChallenge);
    EXPECT_FALSE(FileExists()) << "a restored challenge is removed";
    EXPECT_FALSE(ChallengeSavePending);
    EXPECT_EQ(B().tally.roundCount, 3);
    EXPECT_EQ(B().tally.money, 2140);
    // 300 ticks are the three seconds of the test's name; the speed and happy timers, 250 and 40
    // when saved, get the same 300 added.
    EXPECT_EQ(B().timers.challengeTimeLeft, 6000 + 300) << "a new round of the restored challenge";
    EXPECT_EQ(B().timers.speedTimer, 250 + 300);
    EXPECT_EQ(B().timers.happyTimer, 40 + 300);
    // The places of round 3 (three of them), each waiting 300 ticks longer than a fresh start's 100, 100 + 200 to
    // 399 more, and so on.
    ASSERT_EQ(B().counter.counterPlaces.size(), 3u);
    // The first place waits 100 as on a fresh start plus 300; each next place waits 200 to 399
    // ticks more than the one before it.
    EXPECT_EQ(B().counter.counterPlaces[0].delay, 100 + 300);
    for (size_t i = 1; i < B().counter.counterPlaces.size(); ++i) {
        const int step = B().counter.counterPlaces[i].delay - B().counter.counterPlaces[i - 1].delay;
        EXPECT_GE(step, 200) << i;
        EXPECT_LT(step, 400) << i;
    }
    EXPECT_NE(std::find(fx.game.calls.begin(), fx.game.calls.end(), "OpenOptionsDialog 0"), fx.game.calls.end())
        << "the pause menu opens";
    EXPECT_TRUE(B().play.running);
}

TEST_F(ChallengeSaveTest, RestoringRefillsTheTipMeter) {
    // The machines' level has a tip meter.
    struct Case {
        float saved;
        float charge;
    };
    // A saved charge above 1 is held to 1.0; 0.5 and 0 come back as they were.
    for (const Case& c : {Case{1.0f, 1.0f}, Case{1.5f, 1.0f}, Case{0.5f, 0.5f}, Case{0.0f, 0.0f}}) {
        SCOPED_TRACE(c.saved);
        // The level is started again for each case, so each restore begins from a new tip meter.
        fx.Start(9);
        ASSERT_TRUE(B().counter.tipMeter);
        B().counter.savedTipMeterCharge = c.saved;
        B().RestoreAfterLoad();
        EXPECT_FLOAT_EQ(B().counter.tipMeter->charge, c.charge);
    }
}

TEST_F(ChallengeSaveTest, LeavingThePauseMenuRemovesAPendingSave) {
    PlayToRoundThree();
    B().SaveChallenge();
    ASSERT_TRUE(FileExists());
    // With a save pending the file is removed even without a board, and the pending flag drops.
    DeletePendingChallengeSave(nullptr);
    EXPECT_FALSE(FileExists());
    EXPECT_FALSE(ChallengeSavePending);
    // Nothing pending: a file this run did not write stays.
    WriteFile(Bytes(80, 0));
    DeletePendingChallengeSave(&B());
    EXPECT_TRUE(FileExists());
}

} // namespace
