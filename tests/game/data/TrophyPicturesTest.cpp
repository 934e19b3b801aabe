// Trophy pictures over the game's own trophy table: the tinted copies by tier with their two caches, the picture
// cropped to cup, base, decorations and name, the name's place below the cup (and higher for a tall name), stand-ins
// for missing images, and pictures made anew after the images were released.
#include "game/data/TrophyMgr.h"

#include "../GameTestSupport.h"
#include "FixedWidthFont.h"
#include "RecordingApp.h"
#include "game/data/LevelParser.h"
#include "game/model/GameStrings.h"
#include "graphics/ImgFilter.h"

#include <gtest/gtest.h>
#include <memory>
#include <vector>

using namespace Mervale;

namespace {

class TrophyPicturesTest : public ::testing::Test {
public:
    static void SetUpTestSuite() {
        SetGameStringDefine("mac");
        LoadGameStrings(GameTest::DataPath("strings/strings.xml"));
    }
    void SetUp() override {
        // Cups and decorations of distinct sizes and colours; the bases grey.
        for (int id = 610; id <= 625; ++id) {
            int w = 20 + (id - 610) * 2;
            int h = 30 + (id - 610);
            uint32_t argb = 0xFF000000u | static_cast<uint32_t>((id * 2654435761u) >> 8 & 0xFFFFFF);
            pictures.push_back(std::make_unique<GameTest::ScopedPicture>(id, w, h, argb));
        }
        savedFont = FONT_MEDIUM_OUTLINE;
        FONT_MEDIUM_OUTLINE = &font;
        trophies.DefineTrophies();
    }
    void TearDown() override { FONT_MEDIUM_OUTLINE = savedFont; }

    // A trophy of the table with the cup, tier and decorations given.
    TrophyInfo& Trophy(int cup, int tier, int decorations, const char* name) {
        TrophyInfo& t = *trophies.GetTrophy(0);
        t.cup = cup;
        t.tier = tier;
        t.decorations = decorations;
        t.name = Lumo::UniString(name);
        t.picture.reset();
        return t;
    }
    // The last count lines the font was given (measuring goes through it too, before the drawing).
    std::vector<TestSupport::FontDraw> Lines(size_t count) const {
        std::vector<TestSupport::FontDraw> lines;
        for (const auto& draw : font.mDraws) {
            if (!draw.text.empty())
                lines.push_back(draw);
        }
        if (lines.size() > count)
            lines.erase(lines.begin(), lines.end() - static_cast<std::ptrdiff_t>(count));
        return lines;
    }
    Lumo::Image* Resource(int id) { return &pictures[static_cast<size_t>(id - 610)]->Image(); }

    TestSupport::AppHarness harness;
    std::vector<std::unique_ptr<GameTest::ScopedPicture>> pictures;
    // 8 pixels a character, ascent 12, 16 high.
    TestSupport::FixedWidthFont font{8, 12, 16};
    Lumo::Font* savedFont = nullptr;
    LevelParser levels;
    TrophyMgr trophies{&levels};
};

TEST_F(TrophyPicturesTest, TiersOneAndTwoAreTintedCopiesEachKeptInItsOwnCache) {
    Lumo::Image* cup = Resource(618);
    Lumo::Image* tier1 = trophies.GetTintedImage(618, 1);
    Lumo::Image* tier2 = trophies.GetTintedImage(618, 2);
    EXPECT_NE(tier1, cup);
    EXPECT_NE(tier2, cup);
    EXPECT_NE(tier1, tier2);
    EXPECT_EQ(trophies.GetTintedImage(618, 1), tier1) << "made once";
    EXPECT_EQ(trophies.GetTintedImage(618, 2), tier2);
    EXPECT_EQ(trophies.GetTintedImage(618, 0), cup);
    EXPECT_EQ(trophies.GetTintedImage(618, 3), cup);
    // The bases are never tinted.
    EXPECT_EQ(trophies.GetTintedImage(623, 1), Resource(623));
    // Shifted once, by the tier's own shift.
    std::unique_ptr<Lumo::MemoryImage> once1(Lumo::CreateHSLAdjustedCopy(cup, 124, -201, 0));
    std::unique_ptr<Lumo::MemoryImage> once2(Lumo::CreateHSLAdjustedCopy(cup, -26, -66, 0));
    auto* copy1 = dynamic_cast<Lumo::MemoryImage*>(tier1);
    auto* copy2 = dynamic_cast<Lumo::MemoryImage*>(tier2);
    ASSERT_NE(copy1, nullptr);
    ASSERT_NE(copy2, nullptr);
    EXPECT_EQ(copy1->GetBits()[5 * cup->GetWidth() + 5], once1->GetBits()[5 * cup->GetWidth() + 5]);
    EXPECT_EQ(copy2->GetBits()[5 * cup->GetWidth() + 5], once2->GetBits()[5 * cup->GetWidth() + 5]);
    EXPECT_NE(copy1->GetBits()[5 * cup->GetWidth() + 5], copy2->GetBits()[5 * cup->GetWidth() + 5]);
}

TEST_F(TrophyPicturesTest, ThePictureIsCroppedToTheCupItsPartsAndTheNameBelowIt) {
    // Cup 1 at (35, 11) 36 x 38, its base at (47, 91) 46 x 43, the big laurel at (5, 26) 20 x 30.
    TrophyInfo& t = Trophy(1, 0, 1, "Ace");
    trophies.EnsureTextImage(t);
    ASSERT_TRUE(t.picture);
    // Top 11 (the cup), bottom 134 (the base); left 5 (the laurel), right 93 (the base).
    EXPECT_EQ(t.pictureHeight, 134 - 11);
    EXPECT_EQ(t.picture->GetWidth(), 93 - 5);
    EXPECT_EQ(t.picture->GetHeight(), 134 - 11) << "a one-line name fits above the base's bottom";
    // The name centred under the parts' middle, its line's top at row 108 (the font sees the coordinates before
    // the crop's shift by the top-left corner (5, 11)).
    std::vector<TestSupport::FontDraw> lines = Lines(1);
    ASSERT_EQ(lines.size(), 1u);
    const TestSupport::FontDraw& line = lines[0];
    EXPECT_EQ(line.text, "Ace");
    int centre = (5 + 93) / 2;
    EXPECT_EQ(line.x, centre - 12);
    EXPECT_EQ(line.y - 12, 108);
    EXPECT_EQ(line.color, Lumo::Color(0xFFFFFF));

    // A name of five lines (four steps of 17 and a last line 16 high: 84) ends at row 152.
    font.mDraws.clear();
    TrophyInfo& tall = Trophy(3, 0, 0, "One\nTwo\nThree\nFour\nFive");
    trophies.EnsureTextImage(tall);
    lines = Lines(5);
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines.front().text, "One");
    EXPECT_EQ(lines.back().text, "Five");
    EXPECT_EQ(lines.front().y - 12, 152 - 84);
    // Cup 3 at (29, 8), no base: from row 8 down to the name's room below row 116.
    EXPECT_EQ(tall.picture->GetHeight(), 84 + 116 - 8);
}

TEST_F(TrophyPicturesTest, MissingImagesAndUnknownCupsStillGiveAPicture) {
    pictures[8].reset();
    TrophyInfo& t = Trophy(1, 1, 0, "");
    trophies.showNames = false;
    trophies.EnsureTextImage(t);
    ASSERT_TRUE(t.picture);
    // The blank 10 x 10 cup at (35, 11) and the base at (47, 91) 46 x 43.
    EXPECT_EQ(t.picture->GetWidth(), 93 - 35);
    EXPECT_EQ(t.picture->GetHeight(), 134 - 11);
    TrophyInfo& none = Trophy(0, 0, 0, "");
    trophies.EnsureTextImage(none);
    ASSERT_TRUE(none.picture);
    EXPECT_EQ(none.picture->GetWidth(), 0);
}

TEST_F(TrophyPicturesTest, AfterReleaseEveryPictureAndTintedCopyIsMadeAnew) {
    for (int i = 0; i < trophies.GetTrophyCount(); ++i)
        ASSERT_TRUE(trophies.GetTrophy(i, true)->picture) << i;
    EXPECT_TRUE(trophies.tintedImages[0][8] || trophies.tintedImages[1][8]);
    trophies.ReleaseImages();
    for (int i = 0; i < trophies.GetTrophyCount(); ++i)
        EXPECT_FALSE(trophies.GetTrophy(i)->picture) << i;
    for (auto& tier : trophies.tintedImages) {
        for (auto& copy : tier)
            EXPECT_FALSE(copy);
    }
    TrophyInfo* first = trophies.GetTrophy(0, true);
    EXPECT_TRUE(first->picture);
    EXPECT_GT(first->picture->GetWidth(), 0);
}

} // namespace
