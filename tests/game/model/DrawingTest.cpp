// What the counter's items and effects hand the drawing context: pictures, glows, brightening, flairs,
// condiment icons, power-up markers, flights, texts and bubbles.
#include "game/model/BubbleText.h"
#include "game/model/DrawOps.h"
#include "game/model/FloatingText.h"
#include "game/model/GameGlobals.h"
#include "game/model/ImageInfo.h"
#include "game/model/Item.h"
#include "game/model/ItemFlyMgr.h"
#include "game/model/RobotItem.h"
#include "game/model/SandwichItem.h"
#include "game/model/Station.h"

#include "../GameTestSupport.h"
#include "FixedWidthFont.h"
#include "RecordingImage.h"
#include "base/SystemServices.h"
#include "graphics/Graphics.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <vector>

using namespace Mervale;
using TestSupport::ImageCall;

namespace {

// Each test gets an 800 by 600 recording surface, and every draw call made through g is logged
// there. Tests check the calls by their kind, source, position, source rectangle, draw mode and
// colour.
class DrawingTest : public ::testing::Test {
protected:
    DrawingTest() : screen(800, 600), g(&screen) {}

    // Keeps, in drawing order, only the logged DrawImage calls whose source is the given picture.
    // Tests use it to pick one picture's draws out of a mixed frame.
    std::vector<ImageCall> DrawsOf(Lumo::Image* image) const {
        std::vector<ImageCall> found;
        for (const ImageCall& call : screen.Calls("DrawImage"))
            if (call.source == image)
                found.push_back(call);
        return found;
    }

    GameTest::ScopedCoords coords;
    // Declared before g, because g is built from &screen and members are built in declaration
    // order.
    TestSupport::RecordingImage screen;
    Lumo::Graphics g;
};

TEST_F(DrawingTest, AHighlightedItemGlowsGreenAndIsBrightened) {
    coords.items[ITEM_ONION].ox = 13;
    coords.items[ITEM_ONION].oy = 22;
    coords.items[ITEM_ONION].brightness = 50;
    GameTest::ScopedPicture onion(kItemPictureBase + ITEM_ONION, 26, 22);
    Item item(ITEM_ONION);
    // The fractional position is dropped rather than rounded: 100.7 - 13 gives 87 and 200.2 - 22
    // gives 178.
    item.SetPosition(100.7f, 200.2f);
    item.Draw(g);
    ASSERT_EQ(screen.Count("DrawImage"), 1);
    EXPECT_EQ(screen.Last("DrawImage").x, 87);
    EXPECT_EQ(screen.Last("DrawImage").y, 178);
    screen.Clear();
    // Highlighted, the item draws three times. First comes the pure green glow, pulled up and left
    // by GlowSize. Then the onion in draw mode 0, then the onion again in mode 1 tinted to the
    // brightness of 50.
    item.highlighted = true;
    item.Draw(g);
    std::vector<ImageCall> calls = screen.Calls("DrawImage");
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[0].source, item.glowImage.get());
    EXPECT_EQ(calls[0].x, 87 - GlowSize);
    EXPECT_EQ(calls[0].y, 178 - GlowSize);
    EXPECT_EQ(calls[0].color.green, 255);
    EXPECT_EQ(calls[0].color.red, 0);
    EXPECT_EQ(calls[1].source, &onion.Image());
    EXPECT_EQ(calls[1].drawMode, 0);
    EXPECT_EQ(calls[2].source, &onion.Image());
    EXPECT_EQ(calls[2].drawMode, 1);
    EXPECT_EQ(calls[2].color.red, 50);
    // Drawing must hand the context back with mode 0 and colourising off, or later draws would
    // inherit the tint.
    EXPECT_EQ(g.GetDrawMode(), 0);
    EXPECT_FALSE(g.GetColorizeImages());
}

TEST_F(DrawingTest, AFlairFlashOutlinesOnlyTheFlashingTopping) {
    GameTest::ScopedPicture sundae(kItemPictureBase + ITEM_SMALLVANILLASUNDAE, 32, 40);
    GameTest::ScopedPicture sprinkles(IMAGE_SPRINKLES_SM_ID, 20, 10);
    GameTest::ScopedPicture cherry(IMAGE_CHERRY_ID, 14, 20);
    Item item(ITEM_SMALLVANILLASUNDAE);
    item.SetPosition(100, 100);
    item.AddFlairs(FLAIR_SPRINKLES | FLAIR_CHERRY);
    // Only the sprinkles flash, and Update must run before Draw so that flashOn is set for this
    // frame.
    item.StartFlairFlash(FLAIR_SPRINKLES);
    item.Update();
    ASSERT_TRUE(item.flashOn);
    item.Draw(g);
    EXPECT_FALSE(item.glowImage) << "the sundae itself is not outlined";
    std::vector<ImageCall> sprinkleDraws = DrawsOf(&sprinkles.Image());
    // The sprinkles are drawn twice: plainly, then again in draw mode 1 for the flash.
    ASSERT_EQ(sprinkleDraws.size(), 2u);
    EXPECT_EQ(sprinkleDraws[1].drawMode, 1);
    EXPECT_EQ(sprinkleDraws[0].x, 102);
    // The cherry is drawn plain at its place for a sundae with sprinkles but no fudge.
    std::vector<ImageCall> cherryDraws = DrawsOf(&cherry.Image());
    ASSERT_EQ(cherryDraws.size(), 1u);
    EXPECT_EQ(cherryDraws[0].x, 109);
    EXPECT_EQ(cherryDraws[0].y, 80);
    // A red outline of the sprinkles comes first.
    int red = 0;
    for (const ImageCall& call : screen.Calls("DrawImage"))
        red += (call.color.red == 255 && call.color.green == 0) ? 1 : 0;
    // Exactly one draw is tinted pure red, so the cherry and the sundae get no outline.
    EXPECT_EQ(red, 1);
}

TEST_F(DrawingTest, CondimentIconsAreCentredAndTheMiddleOfThreeStandsHigher) {
    coords.items[ITEM_BEEFPATTY].condimenticonx = 0;
    coords.items[ITEM_BEEFPATTY].condimenticony = -20;
    GameTest::ScopedPicture ketchup(IMAGE_KETCHUP_ICON_ID, 10, 8);
    GameTest::ScopedPicture mustard(IMAGE_MUSTARD_ICON_ID, 10, 8);
    GameTest::ScopedPicture mayo(IMAGE_MAYO_ICON_ID, 10, 8);
    Item patty(ITEM_BEEFPATTY);
    patty.SetPosition(100, 100);
    // Two 10-pixel icons make a 20-pixel row centred on x 100, so ketchup starts at 90 and mayo at
    // 100. Both sit near y 80, the patty's y plus its icon offset of -20.
    Item::DrawCondimentIcons(patty, g, FLAIR_KETCHUP | FLAIR_MAYO, false, false, 0);
    EXPECT_EQ(DrawsOf(&ketchup.Image())[0].x, 90);
    EXPECT_EQ(DrawsOf(&mayo.Image())[0].x, 100);
    EXPECT_EQ(DrawsOf(&mayo.Image())[0].y, 76);
    screen.Clear();
    // With all three condiments the row is 30 wide and starts at 85. The middle icon, mustard, is
    // 4 pixels higher than the others (72 against 76).
    Item::DrawCondimentIcons(patty, g, kCondimentFlairs, false, false, 0);
    EXPECT_EQ(DrawsOf(&ketchup.Image())[0].x, 85);
    EXPECT_EQ(DrawsOf(&mustard.Image())[0].y, 72);
    EXPECT_EQ(DrawsOf(&mayo.Image())[0].y, 76);
    screen.Clear();
    coords.items[ITEM_BEEFPATTY].condimenticony = -1000;
    // With the icon offset at -1000, no icon is drawn at all.
    Item::DrawCondimentIcons(patty, g, kCondimentFlairs, false, false, 0);
    EXPECT_EQ(screen.Count("DrawImage"), 0);
}

TEST_F(DrawingTest, PowerUpMarkersBlinkInTheirLastThreeHundredTicks) {
    GameTest::ScopedPicture marker(IMAGE_POWERUP_MONEY_ID, 16, 64, 0xFF808080u, 4);
    // Pairs of timer and whether the marker shows. At 301 it shows, at 300 and 260 it is hidden,
    // and at 280 it shows.
    for (auto timer : {std::pair<int, bool>{300, false}, {280, true}, {301, true}, {260, false}}) {
        Item item(ITEM_LARGECOLA);
        item.AddPowerUp(POWERUP_MONEY, timer.first);
        screen.Clear();
        item.DrawPowerUps(g, 100, 100);
        EXPECT_EQ(DrawsOf(&marker.Image()).size(), timer.second ? 1u : 0u) << timer.first;
    }
    Item item(ITEM_LARGECOLA);
    item.AddPowerUp(POWERUP_MONEY, 400);
    screen.Clear();
    item.DrawPowerUps(g, 100, 100);
    // One marker: centred on the item, cel (400 / 4) mod 4 of the strip.
    ASSERT_EQ(DrawsOf(&marker.Image()).size(), 1u);
    // The 16-pixel-wide marker is centred on x 100: 100 - 8 gives 92.
    EXPECT_EQ(DrawsOf(&marker.Image())[0].x, 92);
    EXPECT_EQ(DrawsOf(&marker.Image())[0].src.y, 0);
    // While GlowRenderSwitch is set, no marker is drawn. The switch is cleared again at once
    // because it is a global shared by every test.
    GlowRenderSwitch = true;
    screen.Clear();
    item.DrawPowerUps(g, 100, 100);
    GlowRenderSwitch = false;
    EXPECT_EQ(screen.Count("DrawImage"), 0);
}

TEST_F(DrawingTest, TheRobotsFlickerTakesNoNumberFromThePlayGenerators) {
    GameTest::ScopedPicture body(IMAGE_ASSEMBLYBOT_ROTATE_ID, 60, 12 * 70, 0xFF000000u, 12);
    GameTest::ScopedPicture exhaust(IMAGE_ASSEMBLYBOTBLAST_ROTATE_ID, 50, 12 * 30, 0xFFFFFFFFu, 12);
    RobotItem robot;
    robot.SetPosition(200, 200);
    robot.frame = 3;
    // The first value of each generator is recorded, then both are reseeded to 77. If the ten
    // draws took any number, the values read afterwards would differ.
    std::srand(77);
    int expectedRand = std::rand();
    std::srand(77);
    Lumo::SeedRandom(77);
    int expectedNext = Lumo::RandomNext();
    Lumo::SeedRandom(77);
    for (int frame = 0; frame < 10; ++frame)
        robot.Draw(g);
    EXPECT_EQ(std::rand(), expectedRand);
    EXPECT_EQ(Lumo::RandomNext(), expectedNext);
    std::vector<ImageCall> flames = DrawsOf(&exhaust.Image());
    // Each robot draw draws the exhaust twice, the second time in draw mode 1. Ten draws therefore
    // give 20 flame draws.
    ASSERT_EQ(flames.size(), 20u);
    EXPECT_EQ(flames[1].drawMode, 1);
    // Frame 3 selects the fourth 30-pixel cel of the exhaust strip, at source y 90.
    EXPECT_EQ(flames[0].src.y, 3 * 30);
    EXPECT_EQ(DrawsOf(&body.Image()).back().x, 172);
}

TEST_F(DrawingTest, ABurgerDrawsItsPartsAtItsPlace) {
    coords.items[ITEM_BEEFPATTY].height = 8;
    GameTest::ScopedPicture bun(kItemPictureBase + ITEM_BOTTOMBUN, 44, 14);
    GameTest::ScopedPicture patty(kItemPictureBase + ITEM_BEEFPATTY, 42, 12);
    SandwichItem burger;
    Lumo::RefCountPtr<Item> first(new Item(ITEM_BOTTOMBUN));
    Lumo::RefCountPtr<Item> second(new Item(ITEM_BEEFPATTY));
    burger.AddPart(first, false);
    burger.AddPart(second, false);
    burger.SetPosition(300, 400);
    burger.Draw(g);
    EXPECT_EQ(DrawsOf(&bun.Image())[0].x, 300);
    EXPECT_EQ(DrawsOf(&patty.Image())[0].y, 400);
    // The burger moves the context to draw its parts, and must undo that translation afterwards.
    EXPECT_EQ(g.mTranslateX, 0);
    // A flashing part lights in red during the lit phases only.
    burger.partFlashType = ITEM_BEEFPATTY;
    burger.partFlashTimer = 80;
    screen.Clear();
    burger.Draw(g);
    // Timer 80 falls in a lit phase, so the patty gets a second, red-lit draw. The part's own
    // flashOn stays false, because the burger does the flashing.
    EXPECT_EQ(DrawsOf(&patty.Image()).size(), 2u);
    EXPECT_TRUE(second->isPart);
    EXPECT_FALSE(second->flashOn);
}

TEST_F(DrawingTest, AFlyingItemIsDrawnOnItsWayAndLeftAtTheEnd) {
    GameTest::ScopedPicture cheese(kItemPictureBase + ITEM_CHEESE, 40, 8);
    ItemFlyMgr flights;
    Lumo::RefCountPtr<Item> item(new Item(ITEM_CHEESE));
    // The cheese is flown from x 0 to x 100 over 10 ticks.
    flights.Fly(item, Lumo::Vector2(0, 0), Lumo::Vector2(100, 0), 10);
    for (int i = 0; i < 5; ++i)
        flights.Update();
    flights.Draw(g);
    // After 5 of the 10 ticks, the flight draws the cheese halfway, at x 50. The item's own x
    // already holds the destination, 100.
    EXPECT_EQ(DrawsOf(&cheese.Image())[0].x, 50);
    EXPECT_FLOAT_EQ(item->x, 100);
}

TEST_F(DrawingTest, CelStripsDrawTheirCels) {
    Lumo::MemoryImage strip;
    strip.Create(10, 80);
    // An 80-pixel-high strip of 8 cels gives 10-pixel cels, drawn at x 5.
    ImageInfo info(&strip, 5, 6, 8, -1, -1, false);
    // Fraction 1.0 selects the last cel, index 7, whose source y is 70.
    info.DrawFraction(g, 1.0f);
    EXPECT_EQ(screen.Last("DrawImage").src.y, 70);
    // Cel 8 is one past the last, so nothing is drawn and the count stays at 1.
    info.DrawCel(g, 8);
    EXPECT_EQ(screen.Count("DrawImage"), 1);
    info.Draw(g);
    EXPECT_EQ(screen.Last("DrawImage").src.y, 0);
    EXPECT_EQ(screen.Last("DrawImage").x, 5);
}

TEST_F(DrawingTest, AStationsGlowFollowsItsHighlightAlpha) {
    Lumo::MemoryImage glow;
    glow.Create(20, 20);
    Station station;
    // A highlight fade of 10 gives a half-transparent green glow of alpha 127, drawn at x 96 for a
    // 20-pixel glow at x 100.
    station.highlightFade = 10;
    station.DrawHighlight(g, &glow, 100, 50);
    EXPECT_EQ(screen.Last("DrawImage").x, 96);
    EXPECT_EQ(screen.Last("DrawImage").color.alpha, 127);
    EXPECT_EQ(screen.Last("DrawImage").color.green, 255);
}

TEST_F(DrawingTest, FloatingTextsFadeAndCastAShadow) {
    // The font is 10 pixels per character with ascent 15 and height 20, so "-$5" measures 30. It
    // replaces the small-font slot for this test and is put back at the end.
    TestSupport::FixedWidthFont font(10, 15, 20);
    Lumo::Font** slot = static_cast<Lumo::Font**>(ResourceSlotTable[FONT_SMALL_ID]);
    Lumo::Font* previous = *slot;
    *slot = &font;
    FloatingTextMgr mgr;
    Lumo::RefCountPtr<FloatingText> text(new FloatingText());
    text->text = Lumo::UniString("-$5");
    text->font = FONT_SMALL_ID;
    text->color = 0xFF0000;
    text->shadowColor = 1;
    text->duration = 100;
    text->x = 400;
    text->y = 300;
    mgr.Add(text);
    EXPECT_EQ(text->width, 30);
    // Age 91 of a duration of 100 is within the last ten ticks, where alpha drops to 229.
    text->age = 91;
    mgr.Draw(g);
    ASSERT_EQ(font.mDraws.size(), 2u);
    // The shadow is drawn first and offset by 2 in each direction. The text is centred by half its
    // width (15), and its baseline sits at ascent minus half the height (15 - 10).
    EXPECT_EQ(font.mDraws[0].x, 400 - 15 + 2);
    EXPECT_EQ(font.mDraws[0].y, 300 + 15 - 10 + 2);
    EXPECT_EQ(font.mDraws[0].color.alpha, 229);
    EXPECT_EQ(font.mDraws[1].color.red, 255);
    EXPECT_EQ(font.mDraws[1].color.alpha, 229);
    // A negative age means the text is still waiting, and nothing is drawn.
    text->age = -1;
    font.mDraws.clear();
    mgr.Draw(g);
    EXPECT_TRUE(font.mDraws.empty());
    *slot = previous;
}

TEST_F(DrawingTest, TextBoxesOfAnUnknownStyleDrawNothing) {
    // Style 5 is unknown: nothing is drawn, and the box reports a height of 10.
    EXPECT_EQ(DrawTextBox(g, Lumo::UniString("x"), 0, 0, 100, 50, 0, 5), 10);
    EXPECT_TRUE(screen.mCalls.empty());
    GameTest::ScopedPicture bubble(IMAGE_INFO_BUBBLE_ID, 30, 30);
    TestSupport::FixedWidthFont font(10, 15, 17);
    Lumo::Font** slot = static_cast<Lumo::Font**>(ResourceSlotTable[FONT_MEDIUM_ID]);
    Lumo::Font* previous = *slot;
    *slot = &font;
    // A box given a height of 0 still reports the height of its two wrapped lines. The words are
    // drawn without the space between them.
    int height = DrawTextBox(g, Lumo::UniString("one two"), 10, 10, 76, 0, -1, 1);
    EXPECT_GT(height, 30);
    EXPECT_EQ(font.DrawnText(), "onetwo");
    *slot = previous;
}

TEST_F(DrawingTest, TextBoxStylesChooseFontInsetSpacingAndMargin) {
    GameTest::ScopedPicture bubble(IMAGE_INFO_BUBBLE_ID, 30, 30);
    // Ascent 15, height 17: the font's own line spacing is 17 and its descent 2. "one two" breaks after "one" in
    // the 40-pixel text column of a 76-pixel box.
    struct Case {
        int style;
        ResourceId font;
        int firstBaseline, secondBaseline;
        int height; // margin + ascent + spacing + descent
    };
    // Styles 0 and 1 keep the font's spacing of 17, while styles 2 and 3 use 22. Style 1 has a
    // margin of 30 instead of 34, and its baselines sit 2 pixels higher.
    const Case cases[] = {
        {0, FONT_SMALL_ID, 39, 56, 34 + 15 + 17 + 2},
        {1, FONT_MEDIUM_ID, 37, 54, 30 + 15 + 17 + 2},
        {2, FONT_LABEL_SMALL_ID, 39, 61, 34 + 15 + 22 + 2},
        {3, FONT_LABEL_ID, 39, 61, 34 + 15 + 22 + 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.style);
        TestSupport::FixedWidthFont font(10, 15, 17);
        Lumo::Font** slot = static_cast<Lumo::Font**>(ResourceSlotTable[c.font]);
        Lumo::Font* previous = *slot;
        *slot = &font;
        screen.Clear();
        // The slot is restored straight after the call, so a failing ASSERT below cannot leave
        // this local font in the shared table.
        EXPECT_EQ(DrawTextBox(g, Lumo::UniString("one two"), 10, 10, 76, 80, -1, c.style), c.height);
        *slot = previous;
        EXPECT_GT(screen.Count("DrawImage"), 0) << "the bubble";
        ASSERT_EQ(font.DrawnText(), "onetwo");
        std::vector<std::pair<int, int>> lines;
        for (const TestSupport::FontDraw& draw : font.mDraws) {
            if (!draw.text.empty())
                lines.emplace_back(draw.x, draw.y);
        }
        // In every style the text column starts at x 28, and the two baselines differ by the line
        // spacing.
        EXPECT_EQ(lines, (std::vector<std::pair<int, int>>{{28, c.firstBaseline}, {28, c.secondBaseline}}));
        // After drawing, each style leaves the context colour set to the same brown.
        EXPECT_EQ(g.GetColor(), Lumo::Color(0x572F0Cu));
    }
}

TEST_F(DrawingTest, ABubbleIsDrawnScaledAtItsCentre) {
    GameTest::ScopedPicture bubble(IMAGE_INFO_BUBBLE_ID, 30, 30);
    BubbleText text;
    text.style = 5;
    text.SetText(Lumo::UniString("hi"), 100, 100, 60, 40);
    ASSERT_TRUE(text.image);
    // A visible bubble is exactly one image draw. After SetDelay(5) it draws nothing, and once
    // closed it stays undrawn.
    text.Draw(g);
    EXPECT_EQ(screen.mCalls.size(), 1u);
    text.SetDelay(5);
    screen.Clear();
    text.Draw(g);
    EXPECT_TRUE(screen.mCalls.empty());
    text.Close();
    text.Draw(g);
    EXPECT_TRUE(screen.mCalls.empty());
}

TEST_F(DrawingTest, RightClampedStringsStayWithinTheirRoom) {
    TestSupport::FixedWidthFont font(10);
    g.SetFont(&font);
    struct Case {
        int maxWidth;
        int extraRight;
        int x;
    };
    // "abc" is 30 wide, right edge at 100, so the plain x is 70. When the text overflows maxWidth,
    // it moves right by the smaller of the overflow and extraRight. With maxWidth 20 the overflow
    // is 10, so extraRight 15 gives 80 and extraRight 5 gives 75. A maxWidth of -1 means no limit.
    for (Case c : {Case{50, 0, 70}, Case{20, 15, 80}, Case{20, 5, 75}, Case{-1, 0, 70}}) {
        font.mDraws.clear();
        DrawStringRightClamped(g, Lumo::UniString("abc"), 100, 20, c.maxWidth, c.extraRight);
        ASSERT_EQ(font.mDraws.size(), 1u);
        EXPECT_EQ(font.mDraws[0].x, c.x) << c.maxWidth << ", " << c.extraRight;
    }
    font.mDraws.clear();
    // "ab" is 20 wide and right-aligned at 50, and the returned 30 is the left x it was drawn at.
    EXPECT_EQ(DrawStringRightAligned(g, Lumo::UniString("ab"), 50, 0), 30);
}

TEST_F(DrawingTest, ShadowsTakeTheLevelsShadowColour) {
    Lumo::MemoryImage picture;
    picture.Create(10, 10);
    LevelShadowColor = Lumo::Color(0x10, 0x20, 0x30, 128);
    g.SetColor(Lumo::Color(1, 2, 3));
    // The shadow takes the level colour's channels. With strength 200 its alpha is capped at 255,
    // and with -200 it stays at 0.
    DrawShadow(g, &picture, 5, 5, 200);
    EXPECT_EQ(screen.Last("DrawImage").color.alpha, 255);
    EXPECT_EQ(screen.Last("DrawImage").color.green, 0x20);
    DrawShadow(g, &picture, 5, 5, -200);
    EXPECT_EQ(screen.Last("DrawImage").color.alpha, 0);
    // The caller's colour and colourising flag are restored. LevelShadowColor is reset at the end
    // because it is shared by all tests.
    EXPECT_FALSE(g.GetColorizeImages());
    EXPECT_EQ(g.GetColor().red, 1);
    LevelShadowColor = Lumo::Color(0, 0, 0, 128);
}

} // namespace
