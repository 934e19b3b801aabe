// Where the player drops and clicks on what the game draws, on its built data: an item dropped anywhere on a drawn
// customer or its order bubble serves it, one dropped anywhere on the drawn can goes into the can (also while items
// wait at the belt's end, which stay clear of the can), a click anywhere on the visible face of a hall-of-fame tab
// picks the tab; and every two orders that differ only by a flair or a part look different at the size the order
// bubble draws them. The points are taken from the pictures as drawn (their opaque pixels), not from hit boxes.
#include "GameHarness.h"
#include "MountedArchive.h"
#include "app/LumoAppBase.h"
#include "base/SystemServices.h"
#include "game/board/Board.h"
#include "game/board/ConveyorBelt.h"
#include "game/board/Customer.h"
#include "game/board/TrashCan.h"
#include "game/data/EvalChance.h"
#include "game/data/LevelParser.h"
#include "game/data/MervaleProfile.h"
#include "game/model/ComplexItem.h"
#include "game/model/ItemCombine.h"
#include "game/model/ResourceIds.h"
#include "game/model/SandwichItem.h"
#include "game/screens/FameScreen.h"
#include "game/ui/ResButton.h"
#include "graphics/Graphics.h"
#include "graphics/Image.h"
#include "graphics/MemoryImage.h"
#include "widget/WidgetManager.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <gtest/gtest.h>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

using namespace Mervale;
using GameTest::GameRun;

namespace {

struct DropPoint {
    int x;
    int y;
    std::string what;
};

std::string Named(const DropPoint& p) {
    return p.what + " (" + std::to_string(p.x) + ", " + std::to_string(p.y) + ")";
}

// An 800 x 600 picture of what the drawing function drew alone, on transparent pixels.
std::vector<uint32_t> DrawnAlone(const std::function<void(Lumo::Graphics&)>& draw, int width = 800, int height = 600) {
    Lumo::MemoryImage picture;
    picture.Create(width, height);
    picture.GetBits();
    {
        Lumo::Graphics g(&picture);
        draw(g);
    }
    const uint32_t* bits = picture.GetBits();
    return std::vector<uint32_t>(bits, bits + width * height);
}

bool Opaque(uint32_t argb) {
    return (argb >> 24) >= 128;
}

// The points of a set of opaque pixels a player would aim at: its top-most, bottom-most, left-most and right-most
// pixels and the one nearest its middle.
std::vector<DropPoint> PointsOnPixels(const std::vector<DropPoint>& pixels, const std::string& what) {
    if (pixels.empty())
        return {};
    DropPoint top = pixels.front(), bottom = pixels.front(), left = pixels.front(), right = pixels.front();
    long sx = 0, sy = 0;
    for (const DropPoint& p : pixels) {
        top = p.y < top.y ? p : top;
        bottom = p.y > bottom.y ? p : bottom;
        left = p.x < left.x ? p : left;
        right = p.x > right.x ? p : right;
        sx += p.x;
        sy += p.y;
    }
    const long mx = sx / static_cast<long>(pixels.size()), my = sy / static_cast<long>(pixels.size());
    DropPoint middle = *std::min_element(pixels.begin(), pixels.end(), [&](const DropPoint& a, const DropPoint& b) {
        return (a.x - mx) * (a.x - mx) + (a.y - my) * (a.y - my) < (b.x - mx) * (b.x - mx) + (b.y - my) * (b.y - my);
    });
    std::vector<DropPoint> points = {top, bottom, left, right, middle};
    const char* names[] = {"top of ", "bottom of ", "left of ", "right of ", "middle of "};
    for (size_t i = 0; i < points.size(); ++i)
        points[i].what = names[i] + what;
    return points;
}

// The opaque pixels of a picture drawn on the 800 x 600 board, inside the window.
std::vector<DropPoint> OpaquePixels(const std::vector<uint32_t>& picture, const std::string& what) {
    std::vector<DropPoint> pixels;
    for (int y = 0; y < 600; ++y) {
        for (int x = 0; x < 800; ++x) {
            if (Opaque(picture[static_cast<size_t>(y * 800 + x)]))
                pixels.push_back({x, y, what});
        }
    }
    return pixels;
}

class DropTargetsTest : public ::testing::Test {
protected:
    bool StartToMenu() {
        if (!run.Start())
            return false;
        return run.RunUntil("the main menu", [&] { return run.App().mMainMenu != nullptr; });
    }

    // Story level 1 (the diner, three counter places) on a board of the game, for a player who has had every lesson;
    // no customer, an empty belt and a robot that brings nothing.
    Board& OpenLevelOne() {
        MyApp& app = run.App();
        player = GameTest::AddCheatPlayer(app);
        player->flags = kAllLessons;
        player->activeCampaign = 1;
        player->selectedLevel = 0;
        app.RemoveScreens();
        Lumo::SeedRandom(47);
        std::srand(47);
        board = std::make_unique<Board>(&app);
        board->Resize(0, 0, 800, 600);
        board->StartLevel();
        board->counter.waitingQueue.clear();
        board->ClearCustomerSlots();
        board->ClearBeltAndRobot();
        board->counter.assemblyRobot->SetDelay(1000000);
        return *board;
    }

    // A customer of the type seated at the first place, waiting for one item like the given one.
    Customer& Seat(int type, Item& wanted) {
        board->ClearCustomerSlots();
        Lumo::RefCountPtr<Customer> customer = new Customer();
        customer->customerType = type;
        customer->AddOrderItem(wanted.Clone());
        customer->SetWaitTime(3000, 800);
        board->counter.counterPlaces[0].delay = 0;
        board->counter.counterPlaces[0].SeatCustomer(customer);
        customer->walk = 0;
        customer->seatedTicks = 500;
        return *customer;
    }

    // The player holds the item by the point it stands at (no grab offset), moves it to the point and presses.
    void DropAt(Item* item, const DropPoint& p) {
        board->hand.heldItem = item;
        board->hand.grabOffsetX = 0;
        board->hand.grabOffsetY = 0;
        board->MouseMove(p.x, p.y);
        board->MouseDown(p.x, p.y, 1);
    }

    // The board goes before the game it belongs to.
    void Finish() {
        board.reset();
        run.Finish();
    }

    static constexpr int kAllLessons = 511;
    GameRun run;
    MervaleProfile* player = nullptr;
    std::unique_ptr<Board> board;
};

// The items a player carries to a customer: a plain burger (small and flat) and a large cola (tall).
std::vector<Lumo::RefCountPtr<Item>> ServedItems() {
    return {MakeSandwichFromOrder("b").Get(), new Item(ITEM_LARGECOLA)};
}

TEST_F(DropTargetsTest, AnItemDroppedAnywhereOnADrawnCustomerOrItsBubbleServesIt) {
    REQUIRE_DATA_SET();
    ASSERT_TRUE(StartToMenu());
    OpenLevelOne();
    // The first of the level's three places.
    const int homeX = 180, homeY = 460;
    for (Lumo::RefCountPtr<Item>& wanted : ServedItems()) {
        for (int type = 0; type < kCustomerTypeCount; ++type) {
            SCOPED_TRACE("customer type " + std::to_string(type) + ", item " + std::to_string(wanted->type));
            Customer& shown = Seat(type, *wanted);
            ASSERT_EQ(shown.x, homeX);
            ASSERT_EQ(shown.y, homeY);
            std::vector<DropPoint> points =
                PointsOnPixels(OpaquePixels(DrawnAlone([&](Lumo::Graphics& g) { shown.Draw(g); }), "diner"), "diner");
            ASSERT_EQ(points.size(), 5u) << "the diner is drawn";
            for (const DropPoint& p : PointsOnPixels(
                     OpaquePixels(DrawnAlone([&](Lumo::Graphics& g) { shown.DrawOrder(g); }), "bubble"), "bubble"))
                points.push_back(p);
            ASSERT_EQ(points.size(), 10u) << "the bubble is drawn";
            for (const DropPoint& p : points) {
                Customer& customer = Seat(type, *wanted);
                Lumo::RefCountPtr<Item> carried = wanted->Clone();
                DropAt(carried.Get(), p);
                EXPECT_FALSE(customer.order[0].IsOpen()) << Named(p) << " does not serve";
                EXPECT_FALSE(board->hand.heldItem) << Named(p);
            }
        }
    }
    // Beside the customer, on nothing, the item stays in the hand.
    Lumo::RefCountPtr<Item> cola = new Item(ITEM_LARGECOLA);
    Customer& customer = Seat(0, *cola);
    DropAt(cola.Get(), {homeX + 130, 580, "the counter right of the customer"});
    EXPECT_TRUE(customer.order[0].IsOpen());
    EXPECT_EQ(board->hand.heldItem.Get(), cola.Get());
    Finish();
}

TEST_F(DropTargetsTest, AnItemDroppedAnywhereOnTheDrawnCanGoesInWhileTheBeltsQueueStaysClearOfIt) {
    REQUIRE_DATA_SET();
    ASSERT_TRUE(StartToMenu());
    Board& b = OpenLevelOne();
    ASSERT_TRUE(b.counter.trashCan);
    TrashCan& can = *b.counter.trashCan;
    const int dx = can.referenceDeltaX, dy = can.referenceDeltaY;
    ASSERT_NE(IMAGE_RECYCLER_RIGHT, nullptr);
    ASSERT_NE(IMAGE_RECYCLERTOP, nullptr);
    // The can as drawn: its body picture and the front of its rim. The body picture goes on below the can as the
    // spout into the pipe; the can ends at the first row where the picture narrows to less than half its width.
    std::vector<uint32_t> drawn = DrawnAlone([&](Lumo::Graphics& g) {
        g.DrawImage(IMAGE_RECYCLER_RIGHT, dx + 377, dy + 44);
        g.DrawImage(IMAGE_RECYCLERTOP, dx + 385, dy + 47);
    });
    std::vector<int> widths(600, 0);
    for (const DropPoint& p : OpaquePixels(drawn, ""))
        ++widths[static_cast<size_t>(p.y)];
    const auto widestRow = std::max_element(widths.begin(), widths.end());
    const int widest = *widestRow;
    int top = 0;
    while (widths[static_cast<size_t>(top)] == 0)
        ++top;
    int bottom = static_cast<int>(widestRow - widths.begin());
    while (bottom < 600 && widths[static_cast<size_t>(bottom)] * 2 >= widest)
        ++bottom;
    std::vector<DropPoint> body;
    for (const DropPoint& p : OpaquePixels(drawn, "can"))
        if (p.y < bottom)
            body.push_back(p);
    ASSERT_GT(bottom - top, 40) << "the can's height";

    // The belt full, as the robot fills it when a saved challenge is restored: items queue up to its end.
    int queued = 0;
    for (int type : {ITEM_TOPBUN, ITEM_CELERY, ITEM_BEEFPATTY, ITEM_LETTUCE})
        while (queued < 8 && b.counter.belt->AddItemAtRear(new Item(type)))
            ++queued;
    ASSERT_EQ(queued, 8);
    Lumo::Rect canBox(799, bottom, 0, 0);
    for (const DropPoint& p : body) {
        canBox.x = std::min(canBox.x, p.x);
        canBox.y = std::min(canBox.y, p.y);
    }
    for (const DropPoint& p : body) {
        canBox.width = std::max(canBox.width, p.x + 1 - canBox.x);
        canBox.height = std::max(canBox.height, p.y + 1 - canBox.y);
    }
    for (const Lumo::RefCountPtr<Item>& waiting : b.counter.belt->items)
        EXPECT_LE(waiting->GetBounds(true).Intersection(canBox).width, 0)
            << "an item waiting at (" << waiting->x << ", " << waiting->y << ") stands in front of the can";

    // Dropped by the point it stands at: the flattest item (cheese), a patty and a tall cup.
    for (int type : {ITEM_CHEESE, ITEM_BEEFPATTY, ITEM_LARGEDRINKCONT}) {
        for (const DropPoint& p : PointsOnPixels(body, "can")) {
            SCOPED_TRACE("item " + std::to_string(type));
            can.Reset();
            Lumo::RefCountPtr<Item> item = new Item(type);
            DropAt(item.Get(), p);
            EXPECT_FALSE(b.hand.heldItem) << Named(p) << " keeps the item in the hand";
            EXPECT_EQ(can.fallingItems.size(), 1u) << Named(p) << " does not put it in the can";
        }
    }
    EXPECT_EQ(static_cast<int>(b.counter.belt->items.size()), queued) << "the belt took nothing";
    Finish();
}

TEST_F(DropTargetsTest, AClickAnywhereOnATabsFacePicksItAndItsGlowLiesOnTheFace) {
    REQUIRE_DATA_SET();
    FameScreen::Kept() = FameScreen::Remembered();
    ASSERT_TRUE(StartToMenu());
    MyApp& app = run.App();
    app.mActive = true;
    app.GoToFame();
    for (int i = 0; i < 2; ++i)
        run.Step();
    auto* fame = dynamic_cast<FameScreen*>(app.mFameScreen);
    ASSERT_NE(fame, nullptr);
    Lumo::WidgetManager& manager = *app.mWidgetManager;
    // The columns each tab answers to, left to right: trophy room, story, challenge, relax.
    const int spans[4][2] = {{42, 228}, {238, 380}, {389, 580}, {590, 750}};
    ResButton* buttons[4] = {fame->controls.trophyTab, fame->controls.storyTab, fame->controls.challengeTab,
                             fame->controls.relaxTab};
    for (int shown = 0; shown < 4; ++shown) {
        fame->OnPress(shown);
        ASSERT_EQ(FameScreen::Kept().tab, shown);
        // The tab picture as drawn at (38, 99): the panel begins at the first row opaque between the first two tabs,
        // and every tab behind the shown one shows above it.
        Lumo::Image* picture = FetchImageById(ResourceId(IMAGE_FAME_TAB_TROPHY_ID + shown));
        ASSERT_NE(picture, nullptr);
        std::vector<uint32_t> drawn = DrawnAlone([&](Lumo::Graphics& g) { g.DrawImage(picture, 38, 99); });
        const int gap = (spans[0][1] + spans[1][0]) / 2;
        int panel = 99;
        while (panel < 600 && !Opaque(drawn[static_cast<size_t>(panel * 800 + gap)]))
            ++panel;
        for (int tab = 0; tab < 4; ++tab) {
            if (tab == shown)
                continue;
            SCOPED_TRACE("tab " + std::to_string(tab) + " behind tab " + std::to_string(shown));
            std::vector<DropPoint> face;
            for (const DropPoint& p : OpaquePixels(drawn, "tab face"))
                if (p.y < panel && p.x >= spans[tab][0] && p.x < spans[tab][1])
                    face.push_back(p);
            ASSERT_FALSE(face.empty());
            Lumo::Rect faceBox(face.front().x, face.front().y, 1, 1);
            for (const DropPoint& p : face) {
                const int right = std::max(faceBox.x + faceBox.width, p.x + 1);
                const int lowest = std::max(faceBox.y + faceBox.height, p.y + 1);
                faceBox.x = std::min(faceBox.x, p.x);
                faceBox.y = std::min(faceBox.y, p.y);
                faceBox.width = right - faceBox.x;
                faceBox.height = lowest - faceBox.y;
            }
            // The hover glow is the button's picture, drawn where the button stands: on the face.
            const ResButton& button = *buttons[tab];
            EXPECT_GE(button.y, faceBox.y);
            EXPECT_LE(button.y + button.height, faceBox.y + faceBox.height + 1) << "the glow reaches below the tab";
            EXPECT_GE(button.x, faceBox.x);
            EXPECT_LE(button.x + button.width, faceBox.x + faceBox.width);
            for (const DropPoint& p : PointsOnPixels(face, "tab")) {
                manager.MouseMove(p.x, p.y);
                manager.MouseDown(p.x, p.y, 1);
                manager.MouseUp(p.x, p.y, 1);
                EXPECT_EQ(FameScreen::Kept().tab, tab) << "a click on the " << Named(p);
                fame->OnPress(shown);
            }
        }
    }
    Finish();
}

// -----------------------------------------------------------------------------------------------------------------
// Orders told apart at the bubble's size

// What tells two orders apart: the dish, its flairs, and the kinds of its parts (as a multiset).
struct OrderLook {
    int type = ITEM_NONE;
    int flairs = 0;
    std::vector<int> parts;
    bool operator<(const OrderLook& other) const {
        return std::tie(type, flairs, parts) < std::tie(other.type, other.flairs, other.parts);
    }
};

OrderLook LookOf(const Item& item) {
    OrderLook look;
    look.type = item.type;
    look.flairs = item.flairMask;
    if (const auto* dish = dynamic_cast<const ComplexItem*>(&item)) {
        for (const Lumo::RefCountPtr<Item>& part : dish->parts)
            look.parts.push_back(part->type);
        std::sort(look.parts.begin(), look.parts.end());
    }
    return look;
}

int BitCount(int bits) {
    int count = 0;
    for (; bits != 0; bits &= bits - 1)
        ++count;
    return count;
}

// One flair added, or one flair in place of another; or one part added, or one part in place of another.
bool DifferByOneFlairOrPart(const OrderLook& a, const OrderLook& b) {
    if (a.type != b.type)
        return false;
    if (a.parts == b.parts) {
        const int changed = a.flairs ^ b.flairs;
        return BitCount(changed) == 1 || (BitCount(changed) == 2 && BitCount(a.flairs) == BitCount(b.flairs));
    }
    if (a.flairs != b.flairs)
        return false;
    std::vector<int> onlyA, onlyB;
    std::set_difference(a.parts.begin(), a.parts.end(), b.parts.begin(), b.parts.end(), std::back_inserter(onlyA));
    std::set_difference(b.parts.begin(), b.parts.end(), a.parts.begin(), a.parts.end(), std::back_inserter(onlyB));
    return onlyA.size() + onlyB.size() == 1 || (onlyA.size() == 1 && onlyB.size() == 1);
}

constexpr int kLookSize = 120;

// The item as the order bubble draws it (its own size), standing at the middle of the bottom of a 120 x 120 picture.
std::vector<uint32_t> DrawnAtBubbleSize(Item& item) {
    item.highlighted = false;
    item.SetPosition(kLookSize / 2.0f, kLookSize - 20.0f);
    return DrawnAlone([&](Lumo::Graphics& g) { item.Draw(g); }, kLookSize, kLookSize);
}

// Pixels of one picture that the other has nothing like within two pixels (opaque, within 48 in every colour
// channel): what an eye finds in one and not in the other, whatever shifted by a pixel or two.
int PixelsFoundOnlyIn(const std::vector<uint32_t>& one, const std::vector<uint32_t>& other) {
    // The nearest places first: most pixels find their like where they are.
    static const std::vector<std::pair<int, int>> around = [] {
        std::vector<std::pair<int, int>> offsets;
        for (int v = -2; v <= 2; ++v)
            for (int u = -2; u <= 2; ++u)
                offsets.emplace_back(u, v);
        std::stable_sort(offsets.begin(), offsets.end(), [](const auto& a, const auto& b) {
            return a.first * a.first + a.second * a.second < b.first * b.first + b.second * b.second;
        });
        return offsets;
    }();
    int found = 0;
    for (int y = 0; y < kLookSize; ++y) {
        for (int x = 0; x < kLookSize; ++x) {
            const uint32_t p = one[static_cast<size_t>(y * kLookSize + x)];
            if (!Opaque(p))
                continue;
            bool alike = false;
            for (size_t k = 0; k < around.size() && !alike; ++k) {
                const int u = x + around[k].first, v = y + around[k].second;
                if (u < 0 || v < 0 || u >= kLookSize || v >= kLookSize)
                    continue;
                const uint32_t q = other[static_cast<size_t>(v * kLookSize + u)];
                alike = Opaque(q);
                for (int shift = 0; shift < 24 && alike; shift += 8)
                    alike = std::abs(static_cast<int>((p >> shift) & 255) - static_cast<int>((q >> shift) & 255)) <= 48;
            }
            found += alike ? 0 : 1;
        }
    }
    return found;
}

// Every two orders differ in at least this many pixels, one way or the other: a patch of about 7 x 7.
constexpr int kMinDistinctPixels = 50;

TEST_F(DropTargetsTest, OrdersThatDifferOnlyByAFlairOrAPartDifferAtTheBubblesSize) {
    REQUIRE_DATA_SET();
    ASSERT_TRUE(StartToMenu());
    OpenLevelOne();
    // The orders of the shipped customer data: each kind of dish drawn many times from the challenge customers
    // (whose burgers reach every recipe tier), by a fixed seed.
    LevelParser parser;
    ASSERT_TRUE(parser.LoadCustomerFile("levels/cust_challenge.xml")) << parser.GetErrorText().ToUtf8();
    std::map<OrderLook, Lumo::RefCountPtr<Item>> orders;
    CustomerRandom.SRand(4747);
    for (const char* kind : {"Burger", "Salad", "Snack", "Drink", "Side", "Dessert"}) {
        EvalItem* node = parser.FindItem(kind);
        ASSERT_NE(node, nullptr) << kind;
        for (int draw = 0; draw < 20000; ++draw) {
            std::vector<Lumo::RefCountPtr<Item>> made;
            EvalItem::EvaluateInto(node, made);
            for (Lumo::RefCountPtr<Item>& item : made)
                orders.emplace(LookOf(*item), item);
        }
    }
    std::map<OrderLook, std::vector<uint32_t>> drawn;
    for (auto& [look, item] : orders)
        drawn[look] = DrawnAtBubbleSize(*item);
    int pairs = 0;
    for (auto a = orders.begin(); a != orders.end(); ++a) {
        for (auto b = std::next(a); b != orders.end(); ++b) {
            if (!DifferByOneFlairOrPart(a->first, b->first))
                continue;
            ++pairs;
            const int apart = std::max(PixelsFoundOnlyIn(drawn[a->first], drawn[b->first]),
                                       PixelsFoundOnlyIn(drawn[b->first], drawn[a->first]));
            EXPECT_GE(apart, kMinDistinctPixels)
                << "type " << a->first.type << ": flairs " << a->first.flairs << " / " << b->first.flairs << ", parts "
                << ::testing::PrintToString(a->first.parts) << " / " << ::testing::PrintToString(b->first.parts);
        }
    }
    // The pair the player met first: a burger and a cheeseburger.
    EXPECT_EQ(orders.count(LookOf(*MakeSandwichFromOrder("b"))), 1u);
    EXPECT_EQ(orders.count(LookOf(*MakeSandwichFromOrder("bc"))), 1u);
    std::printf("%d pairs of %zu orders compared\n", pairs, orders.size());
    Finish();
}

} // namespace
