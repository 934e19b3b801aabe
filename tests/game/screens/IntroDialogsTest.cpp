// The dialogs the board shows before a level, on the game's built data: the customer introduction (picture and
// cel by type, size from the content, the debug keys) and the mode introduction (width from the header, the
// medal rows and their column adjustment, a language reload).
#include "MenuRun.h"

#include "RecordingImage.h"
#include "game/data/LevelRecord.h"
#include "game/model/GameGlobals.h"
#include "game/model/GameStrings.h"
#include "game/model/ResourceIds.h"
#include "game/screens/CustomerIntroDialog.h"
#include "game/screens/ModeIntroDialog.h"
#include "graphics/Font.h"
#include "graphics/Graphics.h"
#include "graphics/Image.h"

#include <cstdlib>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string>

using namespace Mervale;
using GameTest::ScreenRun;

namespace {

// The UTF-8 form of a game string, to compare with the dialogs' texts.
std::string Str(int id) {
    return GetGameString(id).ToUtf8();
}

// The stars a mode introduction drew, as "x y" of their top-left corners, gold first.
std::vector<std::pair<int, int>> StarCorners(ModeIntroDialog& dialog) {
    // The recording image logs each drawing call instead of drawing pixels.
    TestSupport::RecordingImage image(800, 600);
    Lumo::Graphics g(&image);
    dialog.Draw(&g);
    std::vector<std::pair<int, int>> corners;
    // Keeps, in drawing order, only the draws whose source is one of the three star pictures.
    for (const TestSupport::ImageCall& call : image.Calls("DrawImage"))
        if (call.source == IMAGE_MODE_GOLDSTAR || call.source == IMAGE_MODE_SILVERSTAR ||
            call.source == IMAGE_MODE_BRONZESTAR)
            corners.emplace_back(int(call.x), int(call.y));
    return corners;
}

} // namespace

TEST(CustomerIntroDialogTest, EachTypeShowsItsPictureCelAndTexts) {
    REQUIRE_DATA_SET();
    ScreenRun run;
    // Everything below needs the started run; if it fails to start, the test stops here.
    ASSERT_TRUE(run.Start());
    struct Case {
        int type;
        Lumo::Image* picture;
        int cel;
        int name;
        int secondDetail;
    };
    // Each row holds the type, the picture, the cel index, and the string ids for the name and the
    // second caption. -3 gives the same as 0, and 20 gives the same as 14. Type 14 uses cel 3, the
    // others cel 0.
    const Case cases[] = {
        {0, IMAGE_CUSTOMER_RED, 0, 69, 37},          {1, IMAGE_CUSTOMER_BIZCHICK, 0, 45, 39},
        {7, IMAGE_CUSTOMER_SURFER, 0, 84, 37},       {8, IMAGE_CUSTOMER_PUNK, 0, 66, 41},
        {12, IMAGE_CUSTOMER_SPORTSCHICK, 0, 75, 38}, {13, IMAGE_CUSTOMER_SUMO, 0, 81, 38},
        {14, IMAGE_CUSTOMER_ALIEN, 3, 42, 38},       {-3, IMAGE_CUSTOMER_RED, 0, 69, 37},
        {20, IMAGE_CUSTOMER_ALIEN, 3, 42, 38},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        ASSERT_NE(c.picture, nullptr);
        CustomerIntroDialog dialog(c.type);
        EXPECT_EQ(dialog.picture, c.picture);
        // Only the cel's y, width and height are compared, not its x.
        const Lumo::Rect cel = c.picture->GetCelRect(c.cel);
        EXPECT_EQ(dialog.celRect.y, cel.y);
        EXPECT_EQ(dialog.celRect.width, cel.width);
        EXPECT_EQ(dialog.celRect.height, cel.height);
        EXPECT_EQ(dialog.name.ToUtf8(), Str(c.name));
        EXPECT_EQ(dialog.secondDetail.ToUtf8(), Str(c.secondDetail));
        // The width is the cel width plus 480 and the height is the measured content plus 100, so
        // a wider cel or a longer text makes the dialog bigger.
        EXPECT_EQ(dialog.width, dialog.celRect.width + 480);
        EXPECT_EQ(dialog.height, dialog.contentHeight + 100);
        EXPECT_GE(dialog.pictureTop, 120);
        // The id is 14 for every type.
        EXPECT_EQ(dialog.id, 14);
        EXPECT_EQ(dialog.header.ToUtf8(), Str(33));
    }
}

TEST(CustomerIntroDialogTest, ALongerDescriptionMakesItTallerWithThePictureCentredBelow120) {
    REQUIRE_DATA_SET();
    ScreenRun run;
    ASSERT_TRUE(run.Start());
    CustomerIntroDialog shortText(0);
    const std::string description = Str(70);
    std::string longer;
    for (int i = 0; i < 6; ++i)
        longer += description + " ";
    // Replaces the description (string 70) with six copies of itself; the strings are loaded again
    // with no edits once longText is built.
    GameTest::LoadStringsWith({{description, longer}});
    CustomerIntroDialog longText(0);
    GameTest::LoadStringsWith({});
    EXPECT_GT(longText.height, shortText.height);
    EXPECT_GE(shortText.pictureTop, 120);
    // The picture sits centred in the space the text takes, so more text moves it down.
    EXPECT_GT(longText.pictureTop, shortText.pictureTop) << "centred between the name and the second caption";
}

TEST(CustomerIntroDialogTest, DebugKeysChooseAndStepThroughTheTypes) {
    REQUIRE_DATA_SET();
    ScreenRun run;
    ASSERT_TRUE(run.Start());
    struct Case {
        int from;
        char key;
        int type;
    };
    // 'n' steps to the next type and 'm'/'M' to the one before; 14 and 0 do not wrap. '1' to '9'
    // choose 0 to 8, '0' chooses 9, 'a' chooses 10 and 'F' chooses 14. 'r' and 'x' leave type 5
    // unchanged.
    const Case cases[] = {
        {14, 'n', 14}, {0, 'm', 0},  {3, 'n', 4},  {3, 'M', 2}, {5, '1', 0}, {5, '9', 8},
        {5, '0', 9},   {5, 'a', 10}, {5, 'F', 14}, {5, 'r', 5}, {5, 'x', 5},
    };
    run.App().SetCheatMode(true);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(1, c.key) + " on " + std::to_string(c.from));
        CustomerIntroDialog dialog(c.from);
        // After the key, x is centred again on 400 because the width may change with the type,
        // while y keeps the 80 from Move.
        dialog.Move(10, 80);
        dialog.KeyChar(c.key);
        EXPECT_EQ(dialog.customerType, c.type);
        EXPECT_EQ(dialog.x, 400 - dialog.width / 2);
        EXPECT_EQ(dialog.y, 80);
    }
    // Without cheat mode the keys do nothing.
    run.App().SetCheatMode(false);
    CustomerIntroDialog dialog(3);
    dialog.KeyChar('n');
    EXPECT_EQ(dialog.customerType, 3);
}

TEST(ModeIntroDialogTest, TheHeaderWidensItAndTheMedalRowsStandUnderTheText) {
    REQUIRE_DATA_SET();
    ScreenRun run;
    ASSERT_TRUE(run.Start());
    // The challenge record at number 2; the second argument 9 is expected to give slot 7.
    LevelRecord record;
    record.Mode = MODE_CHALLENGE;
    record.NumberInStage = 2;
    ModeIntroDialog dialog(&record, 9);
    EXPECT_EQ(dialog.slot, 7);
    // Number 2 takes group name 1. Relax below shows that numbers outside 1 to 8 take an empty
    // name.
    EXPECT_EQ(dialog.header.ToUtf8(), FormatGameString(306, GetLevelGroupName(1)).ToUtf8());
    EXPECT_EQ(dialog.lines.ToUtf8(), FormatGameString(307, GetLevelGroupName(1)).ToUtf8() + Str(308));
    // Precondition: the header is narrower than 375, so the width is the minimum of 575.
    ASSERT_LT(dialog.headerFont->StringWidth(dialog.header), 375);
    EXPECT_EQ(dialog.width, 575);
    const int h = dialog.textHeight;
    EXPECT_EQ(dialog.height, h + 220);

    // Gold, silver (8 lower than its row) and bronze, centred on one column.
    const std::vector<std::pair<int, int>> corners = StarCorners(dialog);
    ASSERT_EQ(corners.size(), 3u);
    // 575 / 2 - 65 = 222. Each star's left edge is the column minus half its width, so all three
    // are centred on it.
    const int column = dialog.width / 2 - 65;
    // The rows stand at h - 80, h - 10 (the silver star 8 lower) and h + 68, measured from the
    // text height.
    EXPECT_EQ(corners[0], std::make_pair(column - IMAGE_MODE_GOLDSTAR->GetWidth() / 2, h - 80));
    EXPECT_EQ(corners[1], std::make_pair(column - IMAGE_MODE_SILVERSTAR->GetWidth() / 2, h - 10 + 8));
    EXPECT_EQ(corners[2], std::make_pair(column - IMAGE_MODE_BRONZESTAR->GetWidth() / 2, h + 68));

    // Relax takes its own strings; a number outside 1-8 has no restaurant name.
    record.Mode = MODE_RELAX;
    record.NumberInStage = 9;
    ModeIntroDialog relax(&record, 0);
    EXPECT_EQ(relax.header.ToUtf8(), FormatGameString(309, Lumo::UniString()).ToUtf8());
    EXPECT_EQ(relax.lines.ToUtf8(), FormatGameString(310, Lumo::UniString()).ToUtf8() + Str(311));

    // A header wider than 375 pixels makes the dialog 200 pixels wider than the header.
    record.Mode = MODE_CHALLENGE;
    record.NumberInStage = 1;
    // The data's text for entry 306, matched so that it can be replaced.
    const std::string challengeHeader = "<String id=\"306\">%s1 Challenge</String>";
    // A header longer than 375 gives its width + 200; the short header keeps 575.
    for (const char* text : {"%s1 Challenge of the year for every hungry customer", "%s1 wide"}) {
        SCOPED_TRACE(text);
        GameTest::LoadStringsWith({{challengeHeader, std::string("<String id=\"306\">") + text + "</String>"}});
        ModeIntroDialog wide(&record, 0);
        const int headerWidth = wide.headerFont->StringWidth(wide.header);
        EXPECT_EQ(wide.width, std::max(575, headerWidth + 200));
    }
    GameTest::LoadStringsWith({});
}

TEST(ModeIntroDialogTest, ColumnAdjustmentMovesStarsLeftAndTextsRight) {
    REQUIRE_DATA_SET();
    ScreenRun run;
    ASSERT_TRUE(run.Start());
    LevelRecord record;
    record.Mode = MODE_RELAX;
    record.NumberInStage = 1;
    ModeIntroDialog plain(&record, 0);
    const int starX = plain.StarCentreX();
    const int textX = plain.TextLeft();
    const int plainStarLeft = StarCorners(plain)[0].first;
    // Without an adjustment, the star column is 65 left of the centre and the text 120 left of it.
    EXPECT_EQ(starX, plain.width / 2 - 65);
    EXPECT_EQ(textX, plain.width / 2 - 120);
    // coladj 40 on entry 312 is split in two: the stars move 20 left and the text 20 right, and
    // the width stays the same.
    GameTest::LoadStringsWith({{"<String id=\"312\">", "<String id=\"312\" coladj=\"40\">"}});
    ModeIntroDialog adjusted(&record, 0);
    EXPECT_EQ(adjusted.width, plain.width);
    EXPECT_EQ(adjusted.StarCentreX(), starX - 20);
    EXPECT_EQ(adjusted.TextLeft(), textX + 20);
    EXPECT_EQ(StarCorners(adjusted)[0].first, plainStarLeft - 20);

    // A language reload rebuilds texts and size and keeps the top-left corner.
    adjusted.Resize(33, 12, adjusted.width, adjusted.height);
    GameTest::LoadStringsWith({{"<String id=\"309\">", "<String id=\"309\">Reloaded "}});
    // The flag is set only around this Update and cleared after it, so that nothing else rebuilds.
    LocalizationReloaded = true;
    adjusted.Update();
    LocalizationReloaded = false;
    GameTest::LoadStringsWith({});
    EXPECT_EQ(adjusted.header.ToUtf8().rfind("Reloaded ", 0), 0u);
    EXPECT_EQ(adjusted.x, 33);
    EXPECT_EQ(adjusted.y, 12);
    // The height follows the reloaded text: textHeight + 220.
    EXPECT_EQ(adjusted.height, adjusted.textHeight + 220);
}

TEST(ScreenDrawingTest, DrawingLeavesTheCGeneratorWhereItWas) {
    REQUIRE_DATA_SET();
    ScreenRun run;
    ASSERT_TRUE(run.Start());
    MyApp& app = run.App();
    run.SetStory(80);
    LevelRecord record;
    record.Mode = MODE_CHALLENGE;
    record.NumberInStage = 3;
    std::unique_ptr<Lumo::SimpleDialog> customer(app.NewCustomerIntroDialog(14));
    std::unique_ptr<Lumo::SimpleDialog> mode(app.NewModeIntroDialog(&record, 2));
    ASSERT_NE(dynamic_cast<CustomerIntroDialog*>(customer.get()), nullptr);
    ASSERT_NE(dynamic_cast<ModeIntroDialog*>(mode.get()), nullptr);
    // Five frames: the menu, the mode screen with true and with false, the type 14 customer
    // introduction, and the mode introduction.
    const std::function<void(Lumo::Graphics&)> frames[] = {
        [&](Lumo::Graphics& g) {
            run.NewMenu();
            run.Menu()->Draw(&g);
        },
        [&](Lumo::Graphics& g) {
            app.GoToModeScreen(true);
            run.Mode()->Draw(&g);
        },
        [&](Lumo::Graphics& g) {
            app.GoToModeScreen(false);
            run.Mode()->Draw(&g);
        },
        [&](Lumo::Graphics& g) { customer->Draw(&g); },
        [&](Lumo::Graphics& g) { mode->Draw(&g); },
    };
    for (const auto& frame : frames) {
        TestSupport::RecordingImage image(800, 600);
        Lumo::Graphics g(&image);
        // Seeds with 77, takes the first value and seeds again. The rand() after the frame matches
        // it only if drawing used no random numbers.
        std::srand(77);
        const int expected = std::rand();
        std::srand(77);
        frame(g);
        // Each frame must draw some image, so that the check does not pass on an empty frame.
        EXPECT_GT(image.Count("DrawImage"), 0);
        EXPECT_EQ(std::rand(), expected);
    }
}
