// The six machine builders: what each kind accepts and makes, its sounds, its pictures and its home point; and
// the fill pictures: the soda's liquid and foam, the side box and the falling pieces, the fryer's basket.
#include "MachineHarness.h"

#include "graphics/Graphics.h"

#include <gtest/gtest.h>

using namespace Mervale;
using GameTest::CelsDrawn;

namespace {

// Each test gets a new fixture object, so the machine harness and art below are built fresh for
// every test and torn down after it.
class MachineBuildersTest : public ::testing::Test {
protected:
    GameTest::MachineFixture fx;
    // Declared after fx, so it is constructed after the harness and destroyed before it.
    GameTest::ScopedMachineArt art;

    // Every recorded draw of the picture, whatever the operation.
    static std::vector<TestSupport::ImageCall> DrawsOf(const TestSupport::RecordingImage& screen, int id) {
        std::vector<TestSupport::ImageCall> found;
        // The picture is looked up once, and calls are matched by pointer, so only draws of that
        // loaded image are counted.
        Lumo::Image* picture = FetchImageById(id);
        // Draws made through any operation outside these five are not collected.
        for (const char* op :
             {"DrawImage", "DrawImageF", "DrawImageMatrix", "DrawImageStretched", "DrawTrianglesTex"}) {
            // Results are grouped by operation in this order, then in recording order within each;
            // so back() is the last draw of the last listed operation that used the picture.
            for (const TestSupport::ImageCall& call : screen.Calls(op)) {
                if (call.source == picture)
                    found.push_back(call);
            }
        }
        return found;
    }
    // Clears the screen first so each call's record holds one frame only; without it, checks such
    // as exactly one liquid draw would count draws from earlier frames too.
    static void DrawUpper(FillingStation& machine, TestSupport::RecordingImage& screen) {
        screen.Clear();
        Lumo::Graphics g(&screen);
        machine.Draw(g);
    }
};

TEST_F(MachineBuildersTest, WhatEachMachineMakes) {
    using Make = Lumo::RefCountPtr<FillingStation> (*)();
    struct Case {
        const char* what;
        Make make;
        // Item type dropped into the machine.
        int input;
        // ITEM_NONE: refused.
        int product;
        // Expected flairMask after the fill; 0 where no flair is added.
        int flairs;
    };
    // The soda and ice cream makers turn containers into products, and the cola and vanilla pair
    // form a float from either side. Condiment and topping machines keep the item type and only
    // add a flair.
    const Case cases[] = {
        {"cola, small cup", [] { return CreateSodaMachine(0); }, ITEM_SMALLDRINKCONT, ITEM_SMALLCOLA, 0},
        {"cola, small vanilla cup", [] { return CreateSodaMachine(0); }, ITEM_SMALLVANILLASHAKEPRE,
         ITEM_SMALLVANILLACOLAFLOAT, 0},
        {"orange, large cup", [] { return CreateSodaMachine(1); }, ITEM_LARGEDRINKCONT, ITEM_LARGEORANGESODA, 0},
        {"orange, small vanilla cup", [] { return CreateSodaMachine(1); }, ITEM_SMALLVANILLASHAKEPRE, ITEM_NONE, 0},
        {"lemon-lime, small cup", [] { return CreateSodaMachine(2); }, ITEM_SMALLDRINKCONT, ITEM_SMALLLEMONLIMESODA, 0},
        {"chocolate, large sundae cup", [] { return CreateIceCreamMachine(1); }, ITEM_LARGESUNDAECONT,
         ITEM_LARGECHOCOLATESUNDAE, 0},
        {"strawberry, small cup", [] { return CreateIceCreamMachine(2); }, ITEM_SMALLDRINKCONT,
         ITEM_SMALLSTRAWBERRYSHAKEPRE, 0},
        {"vanilla, large cola", [] { return CreateIceCreamMachine(0); }, ITEM_LARGECOLA, ITEM_LARGEVANILLACOLAFLOAT, 0},
        {"chocolate, large cola", [] { return CreateIceCreamMachine(1); }, ITEM_LARGECOLA, ITEM_NONE, 0},
        {"mixer, chocolate cup", [] { return CreateMilkShakeMachine(); }, ITEM_LARGECHOCOLATESHAKEPRE,
         ITEM_LARGECHOCOLATESHAKE, 0},
        {"mixer, empty cup", [] { return CreateMilkShakeMachine(); }, ITEM_SMALLDRINKCONT, ITEM_NONE, 0},
        {"mayonnaise, bottom bun", [] { return CreateCondimentMachine(2); }, ITEM_BOTTOMBUN, ITEM_BOTTOMBUN,
         FLAIR_MAYO},
        {"mustard, large fries", [] { return CreateCondimentMachine(1); }, ITEM_LARGEFRIES, ITEM_LARGEFRIES,
         FLAIR_MUSTARD},
        {"hot fudge, small vanilla sundae", [] { return CreateToppingMachine(); }, ITEM_SMALLVANILLASUNDAE,
         ITEM_SMALLVANILLASUNDAE, FLAIR_HOTFUDGE},
        {"hot fudge, large strawberry sundae", [] { return CreateToppingMachine(); }, ITEM_LARGESTRAWBERRYSUNDAE,
         ITEM_LARGESTRAWBERRYSUNDAE, FLAIR_HOTFUDGE},
        {"hot fudge, empty sundae cup", [] { return CreateToppingMachine(); }, ITEM_SMALLSUNDAECONT, ITEM_NONE, 0},
        {"fries, large box", [] { return CreateSidesMachine(0); }, ITEM_LARGESIDECONT, ITEM_LARGEFRIES, 0},
        {"curly fries, small box", [] { return CreateSidesMachine(2); }, ITEM_SMALLSIDECONT, ITEM_SMALLCURLYFRIES, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh machine per case, so no fill state carries from one case to the next.
        Lumo::RefCountPtr<FillingStation> machine = c.make();
        // With a fill time of 5, five ticks are enough to complete the fill.
        machine->SetFillTime(5);
        Lumo::RefCountPtr<Item> item = fx.NewItem(c.input, *machine);
        // Drop reports whether the machine took the item; refused cases expect false and stop
        // here.
        bool taken = fx.Drop(*machine, item);
        EXPECT_EQ(taken, c.product != ITEM_NONE);
        if (!taken)
            continue;
        fx.Ticks(*machine, 5);
        EXPECT_TRUE(machine->IsFinished());
        EXPECT_EQ(item->type, c.product);
        EXPECT_EQ(item->flairMask, c.flairs);
    }
}

TEST_F(MachineBuildersTest, SoundsPicturesAndHomePoints) {
    struct Case {
        const char* what;
        Lumo::RefCountPtr<FillingStation> machine;
        ResourceId fillSound;
        ResourceId doneSound;
        // Expected doneSoundLead, which varies from 20 to 40 across these machines.
        int lead;
        ResourceId platform;
        int homeX;
        int homeY;
    };
    const Case cases[] = {
        {"ketchup", CreateCondimentMachine(0), SOUND_CONDIMENT_FILL_ID, SOUND_CONDIMENT_FILL_DONE_ID, 30,
         IMAGE_PLATFORM_KETCHUP_ID, 142, 347},
        {"mayonnaise", CreateCondimentMachine(2), SOUND_CONDIMENT_FILL_ID, SOUND_CONDIMENT_FILL_DONE_ID, 30,
         IMAGE_PLATFORM_RANCH_ID, 215, 342},
        {"orange", CreateSodaMachine(1), SOUND_DRINK_FILL_ID, SOUND_DRINK_FILL_DONE_ID, 40, IMAGE_PLATFORM_ORANGE_ID,
         472, 101},
        {"hot fudge", CreateToppingMachine(), SOUND_FUDGE_FILL_ID, SOUND_FUDGE_FILL_DONE_ID, 20,
         IMAGE_PLATFORM_HOTFUDGE_ID, 685, 325},
        {"strawberry", CreateIceCreamMachine(2), SOUND_ICECREAM_FILL_ID, SOUND_ICECREAM_FILL_DONE_ID, 30,
         IMAGE_PLATFORM_STRAWBERRY_ID, 765, 150},
        {"milkshake", CreateMilkShakeMachine(), SOUND_MILKSHAKE_ID, SOUND_MILKSHAKE_DONE_ID, 30,
         IMAGE_PLATFORM_SHAKE_ID, 739, 339},
        {"onion rings", CreateSidesMachine(1), SOUND_SIDE_FILL_ID, SOUND_SIDE_FILL_DONE_ID, 20,
         IMAGE_PLATFORM_ONIONRING_ID, 234, 101},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FillingStation& m = *c.machine;
        EXPECT_EQ(m.setUp.fillSoundId, c.fillSound);
        EXPECT_EQ(m.setUp.doneSound, c.doneSound);
        EXPECT_EQ(m.setUp.doneSoundLead, c.lead);
        // ASSERT rather than EXPECT, so a null platform stops the case before the next line
        // dereferences it.
        ASSERT_TRUE(m.setUp.platform);
        EXPECT_EQ(m.setUp.platform->image, FetchImageById(c.platform));
        // Position, reference point and last position all start at the same home point.
        EXPECT_EQ(std::vector<int>({m.x, m.y, m.referenceX, m.referenceY, m.lastX, m.lastY}),
                  std::vector<int>({c.homeX, c.homeY, c.homeX, c.homeY, c.homeX, c.homeY}));
        // All seven machines here share the same default fill time of 200, whatever their kind.
        EXPECT_EQ(m.setUp.defaultFillTime, 200);
    }
    Lumo::RefCountPtr<FillingStation> mayo = CreateCondimentMachine(2);
    EXPECT_EQ(mayo->setUp.squirtImage, FetchImageById(IMAGE_SPLOOGE_RANCH_ID));
    EXPECT_EQ(mayo->setUp.lowerImages.front()->image, FetchImageById(IMAGE_RANCH_MACHINE_ID));
    // Placed 10 pixels right of its home point, every picture moves with it.
    Lumo::RefCountPtr<FillingStation> cola = CreateSodaMachine(0);
    cola->SetPosition(540, 104);
    // Picture positions are checked only after ApplyMove has run on the new position.
    cola->ApplyMove();
    // 519 here implies the platform sits at 509 at the home point; the top picture likewise sits
    // at 506 there.
    EXPECT_EQ(cola->setUp.platform->x, 519);
    EXPECT_EQ(cola->setUp.upperImages.front()->x, 516);
    EXPECT_EQ(cola->setUp.bubbles->areaX, 519);
    Lumo::RefCountPtr<FillingStation> fries = CreateSidesMachine(0);
    fries->SetPosition(287, 111);
    fries->ApplyMove();
    // The expected y works out to 3.0.
    EXPECT_EQ(fries->drawing.fryPieces.front().y, 2.0f - 9.0f + 10.0f);
}

TEST_F(MachineBuildersTest, AColaFillsItsLiquidThenItsFoamFades) {
    Lumo::RefCountPtr<FillingStation> cola = CreateSodaMachine(0);
    Lumo::RefCountPtr<Item> cup = fx.NewItem(ITEM_LARGEDRINKCONT, *cola);
    ASSERT_TRUE(fx.Drop(*cola, cup));
    // The liquid is measured in rows of this picture, so the steps scale with its height.
    int height = FetchImageById(IMAGE_SODAMID_COLA_LG_ID)->GetHeight();
    TestSupport::RecordingImage screen(800, 600);
    struct Step {
        int tick;
        int liquidRows;
        int foamAlpha;
    };
    // The liquid is full at tick 160; the foam fades over the last 40 ticks.
    const Step steps[] = {{40, height / 4, 255}, {80, height / 2, 255}, {160, height, 255},
                          {170, height, 191},    {180, height, 127},    {199, height, 6}};
    int at = 0;
    for (const Step& step : steps) {
        SCOPED_TRACE(step.tick);
        // Advances only the gap since the previous step, so the ticks add up to step.tick.
        fx.Ticks(*cola, step.tick - at);
        at = step.tick;
        DrawUpper(*cola, screen);
        std::vector<TestSupport::ImageCall> liquid = DrawsOf(screen, IMAGE_SODAMID_COLA_LG_ID);
        ASSERT_EQ(liquid.size(), 1u);
        EXPECT_EQ(liquid[0].src.height, step.liquidRows);
        // The liquid is bottom-aligned: its top moves down by the rows not yet drawn. At tick 40
        // it starts three quarters of the height below the full-cup top.
        EXPECT_EQ(liquid[0].y, cup->y - 0 - cup->DisplayRecord().oy + 14 + height - step.liquidRows);
        std::vector<TestSupport::ImageCall> foam = DrawsOf(screen, IMAGE_FIZZY_COLA_ID);
        ASSERT_FALSE(foam.empty());
        EXPECT_EQ(foam.back().color.alpha, step.foamAlpha);
        // The pouring stream runs until the liquid is full.
        EXPECT_EQ(DrawsOf(screen, IMAGE_COLA_ANIM_ID).empty(), step.tick >= 160);
    }
}

TEST_F(MachineBuildersTest, AShortFryerFillUsesEveryTickForTheBox) {
    Lumo::RefCountPtr<FillingStation> fries = CreateSidesMachine(0);
    fries->SetFillTime(20);
    Lumo::RefCountPtr<Item> box = fx.NewItem(ITEM_SMALLSIDECONT, *fries);
    ASSERT_TRUE(fx.Drop(*fries, box));
    TestSupport::RecordingImage screen(800, 600);
    Lumo::Image* boxPicture = FetchImageById(IMAGE_FILL_FRIES_SM_ID);
    std::vector<int> newPieces;
    std::vector<int> boxCels;
    size_t before = 0;
    // Stops at tick 19 so that the twentieth tick, which finishes the fill, can be checked on its
    // own.
    for (int tick = 1; tick < 20; ++tick) {
        fx.Ticks(*fries, 1);
        // A new piece starts whenever the list grew or its newest piece is new.
        if (fries->drawing.fallingPieces.size() > before ||
            (!fries->drawing.fallingPieces.empty() && fries->drawing.fallingPieces.back().age == 1))
            newPieces.push_back(tick);
        before = fries->drawing.fallingPieces.size();
        DrawUpper(*fries, screen);
        std::vector<int> cels = CelsDrawn(screen, boxPicture);
        // -1 records a tick in which the box picture was not drawn at all.
        boxCels.push_back(cels.empty() ? -1 : cels.front());
    }
    // Pieces start while fillTime - 50 <= fillTicks < fillTime - 10: ticks 1 to 9, one every six ticks.
    EXPECT_EQ(newPieces, (std::vector<int>{1, 7}));
    // The box fills over all 20 ticks: cel fillTicks x 5 / 20.
    EXPECT_EQ(boxCels, (std::vector<int>{0, 0, 0, 1, 1, 1, 1, 2, 2, 2, 2, 3, 3, 3, 3, 4, 4, 4, 4}));
    // The twentieth tick completes the fill: the box becomes small fries and the falling list is
    // emptied.
    fx.Ticks(*fries, 1);
    EXPECT_EQ(box->type, ITEM_SMALLFRIES);
    EXPECT_TRUE(fries->drawing.fallingPieces.empty());
}

TEST_F(MachineBuildersTest, OnionRingsRestAndJitterEveryTenTicks) {
    Lumo::RefCountPtr<FillingStation> rings = CreateSidesMachine(1);
    // The basket is built with six pieces; the first starts at x 226, y 1, showing cel 3.
    ASSERT_EQ(rings->drawing.fryPieces.size(), 6u);
    EXPECT_EQ(rings->drawing.fryPieces.front().x, 20.0f + 206.0f);
    EXPECT_EQ(rings->drawing.fryPieces.front().y, 3.0f - 2.0f);
    EXPECT_EQ(rings->drawing.fryPieces.front().cel, 3);
    // At rest the basket shows the pieces still, clipped to the cage.
    TestSupport::RecordingImage screen(800, 600);
    DrawUpper(*rings, screen);
    std::vector<TestSupport::ImageCall> pieces = DrawsOf(screen, IMAGE_INDIVIDUAL_ONIONRINGS_ID);
    ASSERT_EQ(pieces.size(), 6u);
    // With no jitter yet, the first piece is drawn exactly at its stored x of 226.
    EXPECT_EQ(pieces.front().x, 226);
    ImageInfo& cage = *rings->setUp.upperImages.front();
    // Every piece stays inside the cage's picture, less margins of 2 on the left, 4 on the right
    // and 9 at the bottom.
    for (const TestSupport::ImageCall& piece : pieces) {
        EXPECT_GE(piece.x, cage.x + 2);
        EXPECT_LE(piece.x + piece.src.width, cage.x + cage.image->GetWidth() - 4);
        EXPECT_LE(piece.y + piece.src.height, cage.y + cage.image->GetHeight() - 9);
    }
    // Frying, piece i takes a new jitter in the ticks where fillTicks + i is a multiple of 10, from tick 11 on.
    std::srand(5);
    Lumo::RefCountPtr<Item> box = fx.NewItem(ITEM_LARGESIDECONT, *rings);
    ASSERT_TRUE(fx.Drop(*rings, box));
    std::vector<std::vector<int>> changes(6);
    // Starts at (0, 0), the resting jitter, so any first nonzero value counts as a change.
    std::vector<std::pair<int, int>> last(6, {0, 0});
    for (int tick = 1; tick <= 60; ++tick) {
        fx.Ticks(*rings, 1);
        for (size_t i = 0; i < 6; ++i) {
            std::pair<int, int> now{rings->drawing.fryPieces[i].jitterX, rings->drawing.fryPieces[i].jitterY};
            // A new jitter equal to the old one is not recorded, so the checks below only bound
            // where changes fall.
            if (now != last[i])
                changes[i].push_back(tick);
            last[i] = now;
        }
    }
    for (size_t i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        for (int tick : changes[i]) {
            EXPECT_GT(tick, 10);
            // For example, piece 0 may change only at ticks 20, 30 … 60, and piece 3 only at 17,
            // 27 … 57.
            EXPECT_EQ((tick + static_cast<int>(i)) % 10, 0);
        }
        // Each piece has at least five allowed ticks within 60, so asking for two tolerates a
        // repeated random draw.
        EXPECT_GE(changes[i].size(), 2u);
    }
    // Done, the pieces are still again.
    fx.Ticks(*rings, 200);
    // All six pieces return to zero jitter once the fill is done.
    for (const FryPiece& piece : rings->drawing.fryPieces)
        EXPECT_EQ(std::make_pair(piece.jitterX, piece.jitterY), std::make_pair(0, 0));
}

} // namespace
