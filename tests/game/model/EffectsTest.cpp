// Speech bubbles, floating texts and bubble particles over time.
#include "game/model/BubbleSystem.h"
#include "game/model/BubbleText.h"
#include "game/model/FloatingText.h"

#include "../GameTestSupport.h"
#include "game/model/GameGlobals.h"

#include <gtest/gtest.h>

using namespace Mervale;

namespace {

// A new bubble starts at scale 0.1 and grows to full size in 15 updates.
TEST(BubbleTextTest, ABubblePopsInAndShrinksAfterClosing) {
    BubbleText bubble;
    EXPECT_FLOAT_EQ(bubble.GetScale(), 0.1f);
    for (int i = 0; i < 15; ++i)
        bubble.Update();
    EXPECT_FLOAT_EQ(bubble.GetScale(), 1.0f);
    bubble.Close();
    // Closed at tick 15, the bubble ends at tick 25. A second Close keeps that end.
    EXPECT_EQ(bubble.endTick, 25);
    bubble.Close();
    EXPECT_EQ(bubble.endTick, 25) << "a second close does not extend its life";
    // Shrinking takes 0.1 per update: 0.9 after one and 0.1 after nine. The tenth update finishes
    // it at scale 0.
    bubble.Update();
    EXPECT_FLOAT_EQ(bubble.GetScale(), 0.9f);
    for (int i = 0; i < 8; ++i)
        bubble.Update();
    EXPECT_FLOAT_EQ(bubble.GetScale(), 0.1f);
    EXPECT_FALSE(bubble.IsFinished());
    bubble.Update();
    EXPECT_TRUE(bubble.IsFinished());
    EXPECT_FLOAT_EQ(bubble.GetScale(), 0.0f);
}

TEST(BubbleTextTest, ClosingADelayedBubbleFinishesItUnseen) {
    BubbleText bubble;
    bubble.SetDelay(30);
    bubble.Update();
    EXPECT_FLOAT_EQ(bubble.GetScale(), 0.0f);
    // Closing while the delay is still running finishes the bubble straight away, so it never
    // appears.
    bubble.Close();
    EXPECT_TRUE(bubble.IsFinished());
}

TEST(BubbleTextTest, TheCentreFollowsTheBox) {
    BubbleText bubble;
    // The centre is the middle of the box: 100 + 200 / 2 gives 200, and 50 + 80 / 2 gives 90. Move
    // and SetPosition keep it in step.
    bubble.SetText(Lumo::UniString("Drag the bun"), 100, 50, 200, 80);
    EXPECT_EQ(bubble.centerX, 200);
    EXPECT_EQ(bubble.centerY, 90);
    bubble.Move(-10, 5);
    EXPECT_EQ(bubble.boxX, 90);
    EXPECT_EQ(bubble.centerY, 95);
    bubble.SetPosition(0, 0);
    EXPECT_EQ(bubble.centerX, 100);
    EXPECT_EQ(bubble.centerY, 40);
}

TEST(FloatingTextTest, ADelayedTextWaitsInPlaceAndFadesAtTheEnd) {
    FloatingText text;
    text.age = -5;
    text.duration = 100;
    text.x = 10;
    text.y = 50;
    text.dy = -0.5f;
    // The five ticks of waiting leave y alone, and only the sixth update moves it by dy.
    for (int i = 0; i < 5; ++i)
        EXPECT_TRUE(text.Update());
    EXPECT_FLOAT_EQ(text.y, 50);
    EXPECT_TRUE(text.Update());
    EXPECT_FLOAT_EQ(text.y, 49.5f);
    text.age = 90;
    EXPECT_EQ(text.GetAlpha(), 255);
    text.age = 91;
    // The fade covers the last ten ticks of the duration: 255 × 9 / 10 gives 229 at age 91, and
    // 255 × 8 / 10 gives 204 at age 92.
    EXPECT_EQ(text.GetAlpha(), 229);
    text.age = 92;
    EXPECT_EQ(text.GetAlpha(), 204);
    text.age = 98;
    // At age 98 Update still returns true. The next one reaches the duration of 100 and returns
    // false.
    EXPECT_TRUE(text.Update());
    EXPECT_FALSE(text.Update());
}

TEST(FloatingTextTest, TheManagerDropsTextsWhoseTimeIsUp) {
    FloatingTextMgr mgr;
    Lumo::RefCountPtr<FloatingText> brief(new FloatingText());
    brief->duration = 2;
    Lumo::RefCountPtr<FloatingText> lasting(new FloatingText());
    mgr.Add(brief);
    mgr.Add(lasting);
    mgr.Update();
    EXPECT_EQ(mgr.texts.size(), 2u);
    mgr.Update();
    // The short text is gone after its second tick. Its reference count of 1 shows the manager has
    // let go of it.
    ASSERT_EQ(mgr.texts.size(), 1u);
    EXPECT_EQ(mgr.texts[0].Get(), lasting.Get());
    EXPECT_EQ(brief->GetRefCount(), 1);
    for (int i = 0; i < 1000; ++i)
        mgr.Update();
    EXPECT_EQ(mgr.texts.size(), 1u);
    // After a thousand more ticks, the text with no duration is still kept and fully opaque.
    EXPECT_EQ(lasting->GetAlpha(), 255) << "a text without duration stays visible";
    mgr.Clear();
    EXPECT_TRUE(mgr.texts.empty());
}

TEST(BubbleSystemTest, BothKindsAreKeptAtTheirTargets) {
    // The area is 14 by 24 at (10, 20) and holds 7 bubbles of the first kind and 2 of the second.
    BubbleSystem fizz(10, 20, 14, 24, 7, 2, 0.2f, 0.1f, 50, 50);
    EXPECT_EQ(fizz.firstKindCount, 7);
    EXPECT_EQ(fizz.secondKindCount, 2);
    for (const Bubble& bubble : fizz.bubbles) {
        EXPECT_GE(bubble.x, 10);
        EXPECT_LT(bubble.x, 24);
        EXPECT_GE(bubble.y, 20);
        EXPECT_LT(bubble.y, 44);
        EXPECT_GE(bubble.brightness, 50);
        // Brightness starts at the base of 50 and stays below 50 + 50. Every bubble rises at least
        // as fast as the first speed, 0.2.
        EXPECT_LT(bubble.brightness, 100);
        EXPECT_LE(bubble.vy, -0.2f);
    }
    for (int tick = 0; tick < 500; ++tick) {
        // The test drives GlobalTick itself, and resets it once the loop ends. Through 500 ticks
        // the total stays at 7 + 2.
        GlobalTick = tick;
        fizz.Update();
        ASSERT_EQ(fizz.bubbles.size(), 9u);
    }
    GlobalTick = 0;
    fizz.Offset(5, -3);
    EXPECT_EQ(fizz.areaX, 15);
    EXPECT_EQ(fizz.areaY, 17);
}

TEST(BubbleSystemTest, BubblesLeavingTheTopComeBackAtTheBottomInTheSameTick) {
    // At speed 20 in a 10-pixel-high area, every bubble leaves the top in one tick and is put back
    // on the bottom row, y 9, in that same tick.
    BubbleSystem fizz(0, 0, 10, 10, 3, 0, 20.0f, 0.0f, 50, 0);
    fizz.Update();
    ASSERT_EQ(fizz.bubbles.size(), 3u);
    for (const Bubble& bubble : fizz.bubbles)
        EXPECT_FLOAT_EQ(bubble.y, 9);
    BubbleSystem none(0, 0, 10, 10, 0, 0, 1.0f, 1.0f, 0, 0);
    none.Update();
    EXPECT_TRUE(none.bubbles.empty());
}

TEST(BubbleSystemTest, AnEmptyAreaSpawnsAtItsOrigin) {
    // An area of zero size with no brightness range puts every bubble exactly at (30, 40) with
    // brightness 60.
    BubbleSystem flat(30, 40, 0, 0, 2, 1, 0.5f, 0.0f, 60, 0);
    ASSERT_EQ(flat.bubbles.size(), 3u);
    for (const Bubble& bubble : flat.bubbles) {
        EXPECT_FLOAT_EQ(bubble.x, 30);
        EXPECT_FLOAT_EQ(bubble.y, 40);
        EXPECT_EQ(bubble.brightness, 60);
    }
    flat.Update();
    EXPECT_EQ(flat.bubbles.size(), 3u);
}

} // namespace
