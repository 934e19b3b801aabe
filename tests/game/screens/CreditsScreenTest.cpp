// The credits in the game started on the built data: both forms of the content, the cast's portraits, the gaps
// of the string table's credit lines, the automatic scrolling, dragging and the back button.
#include "game/screens/CreditsScreen.h"

#include "RecordingImage.h"
#include "RecordingX3D.h"
#include "ScreenRun.h"
#include "game/model/GameGlobals.h"
#include "game/model/GameStrings.h"
#include "game/model/ResourceIds.h"
#include "graphics/Graphics.h"
#include "graphics/MemoryImage.h"
#include "graphics/X3DImage.h"
#include "graphics/X3DInterface.h"
#include "widget/TouchScrollWidget.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace Mervale;
using GameTest::ScreenRunTest;

namespace {

class CreditsScreenTest : public ScreenRunTest {
protected:
    CreditsScreen* Open(bool fromOptions, bool expert) {
        Profile().activeCampaign = expert ? 1 : 0;
        App().GoToCredits(fromOptions);
        Steps(1);
        return dynamic_cast<CreditsScreen*>(App().mCreditsScreen);
    }

    // The texts of the lines in order.
    static std::vector<std::string> Texts(const CreditsScreen& screen) {
        std::vector<std::string> texts;
        for (const CreditsLine& line : screen.lines)
            texts.push_back(line.text.ToStdString());
        return texts;
    }
    static int IndexOf(const CreditsScreen& screen, int stringId) {
        for (size_t i = 0; i < screen.lines.size(); ++i) {
            if (screen.lines[i].text == GetGameString(stringId))
                return static_cast<int>(i);
        }
        return -1;
    }
};

TEST_F(CreditsScreenTest, FromTheOptionsTheTitleComesFirstFromTheEndingTheCast) {
    CreditsScreen* screen = Open(true, false);
    ASSERT_NE(screen, nullptr);
    ASSERT_FALSE(screen->lines.empty());
    EXPECT_EQ(screen->lines[0].text.ToStdString(), "Mervale");
    EXPECT_EQ(screen->lines[0].font, FONT_TITLE);
    EXPECT_EQ(IndexOf(*screen, 741), -1);
    EXPECT_EQ(screen->lines.back().text, GetGameString(664));

    struct Case {
        bool expert;
        std::vector<int> inOrder;
        std::vector<int> absent;
    };
    const Case cases[] = {
        {false, {655, 656, 657, 661, 740, 741, 742, 780, 783, 788, 790, 663, 665, 664}, {662, 786, 789}},
        {true, {655, 662, 740, 741, 780, 786, 787, 783, 788, 789, 663, 665, 664}, {656, 657, 661, 790}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expert ? "expert" : "story");
        screen = Open(false, c.expert);
        ASSERT_NE(screen, nullptr);
        EXPECT_EQ(screen->lines[0].text, GetGameString(655));
        int previous = -1;
        for (int id : c.inOrder) {
            const int at = IndexOf(*screen, id);
            EXPECT_GT(at, previous) << id;
            previous = at;
        }
        for (int id : c.absent)
            EXPECT_EQ(IndexOf(*screen, id), -1) << id;
        // The portraits: the picture framed at x 20 beside its name, the role 10 below the name, in brown.
        const int name = IndexOf(*screen, 741);
        ASSERT_GE(name, 0);
        const CreditsLine& nameLine = screen->lines[name];
        const CreditsLine& roleLine = screen->lines[name + 1];
        EXPECT_EQ(nameLine.image, IMAGE_CUSTOMER_RED);
        EXPECT_EQ(nameLine.imageX, 20);
        EXPECT_EQ(nameLine.imageY, nameLine.y + 20);
        EXPECT_EQ(nameLine.x, std::max(200, IMAGE_CUSTOMER_RED->GetWidth() + 40));
        EXPECT_EQ(roleLine.y, nameLine.y + nameLine.height + 10);
        EXPECT_EQ(roleLine.color, Lumo::Color(0xAB, 0x4D, 0x0F));
        const bool alternate = !GetGameString(743).IsEmpty();
        EXPECT_EQ(roleLine.text, GetGameString(c.expert && alternate ? 743 : 742));
    }
}

// After a line of kind 2 the next one starts 1 pixel below its text; after kinds 3 and 4, 16 pixels; "yadd" moves a
// line and everything after it.
TEST_F(CreditsScreenTest, TheStringTablesCreditLinesAndTheirGaps) {
    GameTest::LoadStringsWith({
        {R"(<String id="665" type="1">)", R"(<String id="665" type="2">)"},
        {R"(<String id="666" type="1" yadd="30">)", R"(<String id="666" type="3">)"},
        {R"(<String id="667")", R"(<String id="667" yadd="7")"},
    });
    CreditsScreen* screen = Open(true, false);
    ASSERT_NE(screen, nullptr);
    const int first = IndexOf(*screen, 665);
    ASSERT_GE(first, 0);
    const CreditsLine& kind2 = screen->lines[first];
    const CreditsLine& kind3 = screen->lines[first + 1];
    const CreditsLine& after = screen->lines[first + 2];
    EXPECT_EQ(kind2.font, FONT_MEDIUM);
    EXPECT_EQ(kind2.justification, 0);
    EXPECT_EQ(kind3.y, kind2.y + kind2.height + 1);
    EXPECT_EQ(after.y, kind3.y + kind3.height + 16 + 7);
    GameTest::LoadStringsWith({});
}

TEST_F(CreditsScreenTest, ScrollingByItselfAndByDragging) {
    CreditsScreen* screen = Open(false, false);
    ASSERT_NE(screen, nullptr);
    const float start = screen->scroll;
    EXPECT_NEAR(start, -520.0f, 1.0f);
    EXPECT_EQ(screen->scrollMinimum, -520);
    EXPECT_EQ(screen->scrollMaximum, screen->yCursor - 350);
    for (int i = 0; i < 100; ++i)
        screen->Update();
    EXPECT_NEAR(screen->scroll, start + 100 * 0.2, 0.01);

    // A press held on the content stops the scrolling until it is released.
    Lumo::WidgetManager* manager = App().mWidgetManager;
    manager->MouseMove(400, 300);
    manager->MouseDown(400, 300, 1);
    const float held = screen->scroll;
    for (int i = 0; i < 20; ++i)
        screen->Update();
    EXPECT_EQ(screen->scroll, held);
    manager->MouseUp(400, 300, 1);
    screen->Update();
    EXPECT_GT(screen->scroll, held);

    // Dragging clamps at both ends and says so.
    EXPECT_TRUE(screen->OnTouchScroll(100));
    EXPECT_FALSE(screen->OnTouchScroll(-100000));
    EXPECT_EQ(screen->scroll, -520.0f);
    EXPECT_FALSE(screen->OnTouchScroll(100000));
    EXPECT_EQ(screen->scroll, static_cast<float>(screen->scrollMaximum));
    // At the end the content stays.
    for (int i = 0; i < 10; ++i)
        screen->Update();
    EXPECT_EQ(screen->scroll, static_cast<float>(screen->scrollMaximum));

    // The back button: the main menu.
    screen->OnClick(0);
    EXPECT_EQ(App().mCreditsScreen, nullptr);
    EXPECT_NE(App().mMainMenu, nullptr);
}

// A rebuild keeps the scroll (a reload of the language or of the screen); the debug keys, in cheat mode only, move
// by 200 within the limits, switch the campaign's cast, rebuild from the start and leave.
TEST_F(CreditsScreenTest, RebuildsAndDebugKeys) {
    CreditsScreen* screen = Open(false, false);
    ASSERT_NE(screen, nullptr);
    screen->scroll = 100;
    LocalizationReloaded = true;
    screen->Update();
    LocalizationReloaded = false;
    EXPECT_NEAR(screen->scroll, 100.2f, 0.01f);
    Profile().activeCampaign = 1;
    screen->Reload();
    EXPECT_TRUE(screen->expert);
    EXPECT_NEAR(screen->scroll, 100.2f, 0.01f);
    EXPECT_GE(IndexOf(*screen, 786), 0);

    screen->KeyChar('n');
    EXPECT_NEAR(screen->scroll, 100.2f, 0.01f) << "nothing without cheat mode";
    App().SetCheatMode(true);
    screen->scroll = -400;
    screen->KeyChar('m');
    EXPECT_EQ(screen->scroll, -520.0f);
    screen->KeyChar('n');
    EXPECT_EQ(screen->scroll, -320.0f);
    screen->KeyChar('E');
    EXPECT_FALSE(screen->expert);
    EXPECT_EQ(IndexOf(*screen, 786), -1);
    screen->scroll = static_cast<float>(screen->scrollMaximum - 50);
    screen->KeyChar('n');
    EXPECT_EQ(screen->scroll, static_cast<float>(screen->scrollMaximum));
    screen->KeyChar('r');
    EXPECT_EQ(screen->scroll, -520.0f);
    EXPECT_TRUE(screen->expert) << "read from the player again";
    screen->KeyChar('q');
    App().SetCheatMode(false);
    EXPECT_EQ(App().mCreditsScreen, nullptr);
    EXPECT_NE(App().mMainMenu, nullptr);
}

// Only what lies in the visible rows is drawn; the two black bars frame the band 60 to 540.
TEST_F(CreditsScreenTest, DrawingTheVisibleBand) {
    CreditsScreen* screen = Open(false, false);
    ASSERT_NE(screen, nullptr);
    const int name = IndexOf(*screen, 741);
    ASSERT_GE(name, 0);
    auto portraitsDrawn = [&] {
        TestSupport::RecordingImage image(800, 600);
        Lumo::Graphics g(&image);
        screen->Draw(&g);
        int portraits = 0;
        for (const TestSupport::ImageCall& call : image.Calls("DrawImage"))
            portraits += call.source == IMAGE_CUSTOMER_RED ? 1 : 0;
        std::vector<TestSupport::ImageCall> fills = image.Calls("FillRect");
        EXPECT_GE(fills.size(), 3u);
        if (fills.size() >= 2) {
            const Lumo::Rect top = fills[fills.size() - 2].rect;
            const Lumo::Rect bottom = fills.back().rect;
            EXPECT_EQ(std::vector<int>({top.x, top.y, top.width, top.height}), std::vector<int>({0, 0, 800, 60}));
            EXPECT_EQ(std::vector<int>({bottom.x, bottom.y, bottom.width, bottom.height}),
                      std::vector<int>({0, 540, 800, 60}));
        }
        return portraits;
    };
    EXPECT_EQ(portraitsDrawn(), 0);
    screen->scroll = static_cast<float>(screen->lines[name].imageY - 100);
    EXPECT_EQ(portraitsDrawn(), 1);
}

// A recording 3-D device that notes, for every image blit, the image, whether the blit filter switch was on and
// whether the blit set the texture filter. Before each blit the filter in force is the other one than the blit
// asks for, as a draw wanting the other one would have left it, so that a blit free to set it always does.
class FilterWatchingX3D : public TestSupport::RecordingX3D {
public:
    struct Blit {
        Lumo::MemoryImage* image;
        bool switchOn;
        bool setFilter;
    };
    using RecordingX3D::RecordingX3D;
    ~FilterWatchingX3D() override { Cleanup(); }
    void DrawImage(Lumo::MemoryImage* image, float x, float y, const Lumo::Rect& src, const Lumo::Color& color,
                   int drawMode, bool linearFilter) override {
        BeginScene();
        SetLinearFilter(!linearFilter);
        const int calls = mFilterCalls;
        RecordingX3D::DrawImage(image, x, y, src, color, drawMode, linearFilter);
        blits.push_back({image, Lumo::X3DBlitFilterSwitch, mFilterCalls != calls});
    }
    std::vector<Blit> blits;
};

// In 3-D the portraits and their frames are blitted with the filter switch off, leaving the device's filter as it is;
// every other blit sets its filter; the switch is on again after the draw.
TEST_F(CreditsScreenTest, PortraitsLeaveTheTextureFilterAsItIsIn3D) {
    CreditsScreen* screen = Open(false, false);
    ASSERT_NE(screen, nullptr);
    const int name = IndexOf(*screen, 741);
    ASSERT_GE(name, 0);
    screen->scroll = static_cast<float>(screen->lines[name].imageY - 100);
    FilterWatchingX3D device(App().mDisplay);
    ASSERT_TRUE(device.Init());
    Lumo::X3DImage target(&device, 800, 600);
    {
        Lumo::Graphics g(&target);
        screen->Draw(&g);
    }
    device.EndScene();
    EXPECT_TRUE(Lumo::X3DBlitFilterSwitch);
    std::vector<const Lumo::MemoryImage*> framed{dynamic_cast<Lumo::MemoryImage*>(IMAGE_DIALOG_INNER_WINDOW)};
    for (const CreditsLine& line : screen->lines) {
        if (line.image != nullptr)
            framed.push_back(dynamic_cast<Lumo::MemoryImage*>(line.image));
    }
    const auto* portrait = dynamic_cast<Lumo::MemoryImage*>(IMAGE_CUSTOMER_RED);
    ASSERT_NE(portrait, nullptr);
    ASSERT_NE(framed[0], nullptr);
    int portraits = 0;
    int frames = 0;
    int others = 0;
    for (const FilterWatchingX3D::Blit& blit : device.blits) {
        const bool inFrame = std::find(framed.begin(), framed.end(), blit.image) != framed.end();
        portraits += blit.image == portrait ? 1 : 0;
        frames += blit.image == framed[0] ? 1 : 0;
        others += inFrame ? 0 : 1;
        EXPECT_EQ(blit.switchOn, !inFrame);
        EXPECT_EQ(blit.setFilter, !inFrame);
    }
    EXPECT_EQ(portraits, 1);
    EXPECT_GE(frames, 4) << "the frame's corners at least";
    EXPECT_GT(others, 0) << "the text";
}

} // namespace
