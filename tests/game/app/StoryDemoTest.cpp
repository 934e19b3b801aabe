// The story as a player goes through it, recorded as a demo from scripted input and replayed: the game in its
// window on a private X server, started with an empty home; a player's name typed, the main menu, the map and its
// Play on the first level, the prologue's pages, the first two levels (their lessons and their customers) played by
// hand with the pointer to their results and the map with the next level selected; then every other story level won
// with the board's cheat key, with the item choices, the chapters its wins open, the ending, the credits and the
// main menu of a finished story. The replay skips (without timing) to each marker, where the screen equals the
// recording's bit for bit and the game stands as it stood there (the screen, the open dialogs, the player's saved
// fields and the board), and to the end.
#include "GameDemoDriver.h"

#include "../board/BoardDump.h"
#include "MountedArchive.h"
#include "TestUtil.h"
#include "app/LumoAppBase.h"
#include "game/board/Board.h"
#include "game/board/ConveyorBelt.h"
#include "game/board/Customer.h"
#include "game/board/TrashCan.h"
#include "game/data/MervaleProfile.h"
#include "game/data/TutorialMgr2.h"
#include "game/model/ComplexItem.h"
#include "game/screens/CreditsScreen.h"
#include "game/screens/EndLevelDialog.h"
#include "game/screens/ItemChooseDialog.h"
#include "game/screens/MainMenu.h"
#include "game/screens/MapScreen.h"
#include "game/screens/StoryScreen.h"
#include "widget/Dialog.h"
#include "widget/ProfileDialogs.h"
#include "widget/ProfileMgr.h"

#include <SDL.h>
#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>

using namespace Mervale;
using GameTest::GameDemoDriver;

namespace {

// Where the frames that differ are written: the recording's and the replay's side by side.
std::string OutputFolder() {
    const std::string folder = std::string(MERVALE_BINARY_DIR) + "/test-output/story-demo";
    std::filesystem::create_directories(folder);
    return folder;
}

std::string FileName(const std::string& marker) {
    std::string name = marker;
    for (char& c : name) {
        if (!std::isalnum(static_cast<unsigned char>(c)))
            c = '-';
    }
    return name;
}

// The screen is shown and settled: no transition between screens is running.
bool Shown(MyApp& app, Lumo::Widget* MyApp::*screen) {
    return app.*screen != nullptr && app.mTransition == nullptr;
}

std::string Dialogs(MyApp& app) {
    std::string ids;
    for (Lumo::Dialog* dialog : app.mDialogList)
        ids += std::to_string(dialog->id) + " ";
    return ids;
}

void ExpectSameState(const GameTest::GameEndState& played, const GameTest::GameEndState& recorded,
                     const std::string& where) {
    EXPECT_EQ(played.screen, recorded.screen) << where;
    EXPECT_EQ(played.dialogs, recorded.dialogs) << where;
    EXPECT_TRUE(played.profile == recorded.profile) << "the player's saved fields differ at " << where;
    EXPECT_TRUE(played.board == recorded.board)
        << "the board differs at " << where << ": " << GameTest::FirstDifference(played.board, recorded.board);
}

// The button that answers a dialog: its first one, else its first button among its children.
Lumo::Widget* AnswerButton(Lumo::Dialog* dialog) {
    if (dialog->firstButton != nullptr)
        return dialog->firstButton;
    for (Lumo::Widget* child : dialog->children) {
        if (dynamic_cast<Lumo::DialogButton*>(child) != nullptr && child->visible)
            return child;
    }
    return nullptr;
}

// The script of the player, on the recording driver.
class Player {
public:
    explicit Player(GameDemoDriver& d) : driver(d), app(d.App()) {}

    // The first start's menu, and a player of one's own: the player list, a new player, the name typed.
    void NameThePlayer(const std::string& name) {
        ASSERT_TRUE(driver.RunUntil("the main menu", [&] { return Shown(app, &MyApp::mMainMenu); }));
        driver.Marker("first menu");
        driver.ClickWidget(static_cast<MainMenu*>(app.mMainMenu)->changePlayerButton);
        auto* list = dynamic_cast<Lumo::ProfileUserDialog*>(app.GetDialog(Lumo::ProfileMgr::kUserDialogId));
        ASSERT_NE(list, nullptr) << Dialogs(app);
        driver.RunUpdates(30);
        driver.ClickWidget(list->createButton);
        ASSERT_NE(app.GetDialog(Lumo::ProfileMgr::kNewNameDialogId), nullptr) << Dialogs(app);
        driver.Marker("new player");
        driver.Type(name);
        driver.PressKey(SDLK_RETURN);
        if (Lumo::Dialog* still = app.GetDialog(Lumo::ProfileMgr::kUserDialogId))
            driver.ClickWidget(still->firstButton);
        ASSERT_TRUE(driver.RunUntil("the named player's menu", [&] {
            return Shown(app, &MyApp::mMainMenu) && app.mDialogList.empty() &&
                   app.GetCurrentProfile()->name.ToUtf8() == name;
        })) << Dialogs(app);
        driver.Marker("menu");
    }

    void PlayFromTheMenu() {
        driver.ClickWidget(static_cast<MainMenu*>(app.mMainMenu)->playButton);
        ASSERT_TRUE(driver.RunUntil("the map", [&] { return Shown(app, &MyApp::mMapScreen); })) << Dialogs(app);
        driver.Marker("map");
    }

    // The prologue from the map's Play on level 0: its pages turned one by one, then the board.
    void ThePrologue() {
        auto* map = static_cast<MapScreen*>(app.mMapScreen);
        ASSERT_EQ(app.GetCurrentProfile()->selectedLevel, 0);
        driver.ClickWidget(map->controls.playButton);
        ASSERT_TRUE(driver.RunUntil("the prologue", [&] {
            return Shown(app, &MyApp::mStoryScreen) && app.GetDialog(StoryDialog::kDialogId) != nullptr;
        })) << Dialogs(app);
        for (int page = 0; page < 4; ++page) {
            auto* dialog = dynamic_cast<StoryDialog*>(app.GetDialog(StoryDialog::kDialogId));
            ASSERT_NE(dialog, nullptr) << "page " << page;
            EXPECT_EQ(dialog->chapter, 0);
            EXPECT_EQ(dialog->page, page);
            EXPECT_EQ(dialog->pageCount, 4);
            driver.RunUpdates(40);
            driver.Marker("prologue page " + std::to_string(page + 1));
            driver.ClickWidget(dialog->firstButton);
        }
        ASSERT_TRUE(driver.RunUntil("the first level", [&] { return Shown(app, &MyApp::mBoard); })) << Dialogs(app);
    }

    // ---------------------------------------------------------------------------------------------------------
    // A level played by hand: the pointer on the items, the belt and the customers.

    // Moves the pointer to a point of the board.
    void MoveOnBoard(Board& b, float bx, float by) {
        // A player's pointer stays in the window.
        const Lumo::Rect r = b.GetAbsRect();
        driver.MoveTo(std::clamp(r.x + static_cast<int>(std::lround(bx)), 0, app.mWidth - 1),
                      std::clamp(r.y + static_cast<int>(std::lround(by)), 0, app.mHeight - 1));
    }
    static std::pair<float, float> Centre(const Lumo::Rect& r) {
        return {static_cast<float>(r.x) + static_cast<float>(r.width) / 2,
                static_cast<float>(r.y) + static_cast<float>(r.height) / 2};
    }
    static constexpr int kTries = 9;
    static constexpr float kNudge[kTries][2] = {{0, 0},   {0, -10}, {0, 10},  {-10, 0}, {10, 0},
                                                {0, -20}, {0, 20},  {-20, 0}, {20, 0}};

    // Points at an item until the board hovers it (the belt moves it on meanwhile); false when it never does.
    bool PointAt(Board& b, Item* item) {
        Lumo::RefCountPtr<Item> keep(item);
        for (const auto& nudge : kNudge) {
            const auto c = Centre(item->GetBounds());
            MoveOnBoard(b, c.first + nudge[0], c.second + nudge[1]);
            if (b.hand.hoverItem.Get() == item)
                return true;
        }
        return false;
    }
    // Carries the held item over a point (its position there) until the board would drop it on the station.
    bool CarryTo(Board& b, float x, float y, Station* target) {
        for (const auto& nudge : kNudge) {
            if (!b.hand.heldItem)
                return false;
            MoveOnBoard(b, static_cast<float>(b.hand.pointerX) + x + nudge[0] - b.hand.heldItem->x,
                        static_cast<float>(b.hand.pointerY) + y + nudge[1] - b.hand.heldItem->y);
            if (b.hand.hoverStation.Get() == target)
                return true;
        }
        return false;
    }
    void ClickHere(Board& b) {
        const Lumo::Rect r = b.GetAbsRect();
        driver.Click(r.x + b.hand.pointerX, r.y + b.hand.pointerY);
    }
    void RightClickHere(Board& b) {
        const Lumo::Rect r = b.GetAbsRect();
        driver.RightClick(r.x + b.hand.pointerX, r.y + b.hand.pointerY);
    }

    // The items the waiting customers want, open lines only.
    std::vector<Item*> Wanted(Board& b) {
        std::vector<Item*> wanted;
        for (CustomerSlot& place : b.counter.counterPlaces) {
            Customer* c = place.customer;
            if (c == nullptr || !c->IsSeatedAndWaiting() || !c->ShowsOrder() || c->robotServed)
                continue;
            for (const OrderLine& line : c->order) {
                if (line.IsOpen())
                    wanted.push_back(line.item.Get());
            }
        }
        return wanted;
    }
    Customer* WhoWants(Board& b, Item* item) {
        for (CustomerSlot& place : b.counter.counterPlaces) {
            Customer* c = place.customer;
            if (c != nullptr && c->IsSeatedAndWaiting() && c->ShowsOrder() && !c->robotServed && c->Wants(item))
                return c;
        }
        return nullptr;
    }
    static std::vector<int> PartTypes(Item* item) {
        std::vector<int> types;
        if (item->IsComplex()) {
            for (auto& part : static_cast<ComplexItem*>(item)->parts)
                types.push_back(part->type);
        } else {
            types.push_back(item->type);
        }
        return types;
    }
    // The next part a wanted dish needs on top of what the hand holds (-1: none).
    int NextPart(Board& b, Item* held) {
        const std::vector<int> have = PartTypes(held);
        for (Item* dish : Wanted(b)) {
            if (!dish->IsComplex())
                continue;
            const std::vector<int> recipe = PartTypes(dish);
            if (recipe.size() > have.size() && std::equal(have.begin(), have.end(), recipe.begin()))
                return recipe[have.size()];
        }
        return -1;
    }
    bool Pickable(Board& b, Station* station, Item* item) {
        return !b.IsTutorialActive() || b.services.tutorial->IsPickSourceAllowed(station, item);
    }
    std::vector<Item*> BeltItems(Board& b) {
        std::vector<Item*> items;
        b.counter.belt->GetItems(items);
        return items;
    }

    // One move of the player on the board; false when there was nothing to do.
    bool MoveOnce(Board& b) {
        if (Item* held = b.hand.heldItem.Get()) {
            if (WhoWants(b, held) != nullptr) {
                if (b.AutoServe(nullptr, true)) {
                    Log("serve held by right click");
                    RightClickHere(b);
                    return true;
                }
                Customer* c = WhoWants(b, held);
                const std::pair<float, float> at(static_cast<float>(c->x), static_cast<float>(c->y));
                if (CarryTo(b, at.first, at.second, c)) {
                    Log("serve held on the customer");
                    ClickHere(b);
                    return true;
                }
            }
            if (held->type == container && !machineName.empty()) {
                Station* machine = b.services.tutorial->FindStation(machineName);
                if (machine != nullptr && DropOn(b, machine))
                    return true;
            }
            const int next = NextPart(b, held);
            for (Item* part : BeltItems(b)) {
                if (next < 0 || part->type != next || part->IsComplex())
                    continue;
                Lumo::RefCountPtr<Item> keep(part);
                if (CarryTo(b, part->x, part->y, b.counter.belt.Get())) {
                    Log("combine with " + std::to_string(part->type));
                    ClickHere(b);
                    return true;
                }
            }
            if (next < 0 && ++idleHeld > 3) {
                if (CarryTo(b, static_cast<float>(b.counter.trashCan->x),
                            static_cast<float>(b.counter.trashCan->y) - 15, b.counter.trashCan.Get())) {
                    Log("trash");
                    ClickHere(b);
                    idleHeld = 0;
                    return true;
                }
            }
            return false;
        }
        idleHeld = 0;
        // A wanted item on the belt: served by right click, or taken.
        for (Item* item : BeltItems(b)) {
            if (WhoWants(b, item) == nullptr || !Pickable(b, b.counter.belt.Get(), item))
                continue;
            if (!PointAt(b, item))
                continue;
            if (b.AutoServe(item, true)) {
                Log("serve from the belt by right click");
                RightClickHere(b);
            } else {
                Log("take a wanted item");
                ClickHere(b);
            }
            return true;
        }
        // The machine: its product served by right click when wanted, filled when empty.
        if (Station* machine = machineName.empty() ? nullptr : b.services.tutorial->FindStation(machineName)) {
            if (Item* made = On(machine, product)) {
                if (b.AutoServe(made, true) && PointAt(b, made)) {
                    Log("serve from the machine by right click");
                    RightClickHere(b);
                    return true;
                }
            } else if (On(machine, container) == nullptr) {
                if (Item* cup = OnBelt(b, container); cup != nullptr && PointAt(b, cup)) {
                    Log("take a container");
                    ClickHere(b);
                    return true;
                }
            }
        }
        // The first part of a wanted dish.
        std::vector<int> firsts;
        for (Item* dish : Wanted(b))
            firsts.push_back(PartTypes(dish).front());
        for (Item* item : BeltItems(b)) {
            const bool first = std::find(firsts.begin(), firsts.end(), item->type) != firsts.end();
            const bool lesson = b.IsTutorialActive() && Pickable(b, b.counter.belt.Get(), item);
            if ((!first && !lesson) || !Pickable(b, b.counter.belt.Get(), item) || !PointAt(b, item))
                continue;
            Log("take " + std::to_string(item->type));
            ClickHere(b);
            return true;
        }
        return false;
    }

    // Runs the board (closing the lesson dialogs as they come) until the condition holds.
    void BoardUntil(Board& b, const std::string& what, const std::function<bool()>& condition, int limit = 3000) {
        for (int i = 0; i < limit; i += 5) {
            if (condition())
                return;
            if (Lumo::Dialog* dialog = app.GetDialog(TutorialMgr2::kDialogId)) {
                driver.RunUpdates(20);
                Log("lesson dialog closed");
                driver.ClickWidget(AnswerButton(dialog));
                continue;
            }
            driver.RunUpdates(5);
        }
        FAIL() << "never: " << what << "; lesson step " << (b.IsTutorialActive() ? b.services.tutorial->currentStep : 0)
               << "\n"
               << trace;
    }
    void LessonStep(Board& b, int step) {
        BoardUntil(b, "lesson step " + std::to_string(step),
                   [&] { return b.services.tutorial->currentStep == step && b.services.tutorial->pendingStep == 0; });
    }
    static Item* On(Station* station, int type) {
        std::vector<Item*> items;
        station->GetItems(items);
        for (Item* item : items) {
            if (item->type == type)
                return item;
        }
        return nullptr;
    }
    Item* OnBelt(Board& b, int type) { return On(b.counter.belt.Get(), type); }
    // Takes an item of the type from the station (the belt by default) into the hand.
    void TakeFromBelt(Board& b, int type, Station* station = nullptr) {
        if (station == nullptr)
            station = b.counter.belt.Get();
        for (int attempt = 0; attempt < 20 && !b.hand.heldItem; ++attempt) {
            Item* item = nullptr;
            BoardUntil(b, "an item " + std::to_string(type) + " on " + station->name,
                       [&] { return (item = On(station, type)) != nullptr; });
            if (item != nullptr && PointAt(b, item)) {
                Log("take " + std::to_string(type));
                ClickHere(b);
            } else {
                driver.RunUpdates(5);
            }
        }
        ASSERT_TRUE(b.hand.heldItem && b.hand.heldItem->type == type)
            << "took " << (b.hand.heldItem ? b.hand.heldItem->type : -1) << "\n"
            << trace;
    }
    // Carries the held item onto an item of the type on the belt: the two combine in the hand.
    void CombineWith(Board& b, int type) {
        ASSERT_TRUE(b.hand.heldItem);
        const size_t before = PartTypes(b.hand.heldItem.Get()).size();
        for (int attempt = 0; attempt < 20 && b.hand.heldItem && PartTypes(b.hand.heldItem.Get()).size() == before;
             ++attempt) {
            Item* part = nullptr;
            BoardUntil(b, "a part " + std::to_string(type) + " on the belt",
                       [&] { return (part = OnBelt(b, type)) != nullptr; });
            Lumo::RefCountPtr<Item> keep(part);
            if (CarryTo(b, part->x, part->y, b.counter.belt.Get())) {
                Log("combine with " + std::to_string(type));
                ClickHere(b);
            }
        }
        ASSERT_TRUE(b.hand.heldItem && PartTypes(b.hand.heldItem.Get()).size() == before + 1) << trace;
    }
    Customer* Seated(Board& b) {
        for (CustomerSlot& place : b.counter.counterPlaces) {
            if (place.customer && place.customer->IsSeatedAndWaiting())
                return place.customer;
        }
        return nullptr;
    }
    void DropOnCustomer(Board& b) {
        Customer* c = nullptr;
        BoardUntil(b, "a seated customer", [&] { return (c = Seated(b)) != nullptr; });
        for (int attempt = 0; attempt < 5 && b.hand.heldItem; ++attempt) {
            const std::pair<float, float> at(static_cast<float>(c->x), static_cast<float>(c->y));
            if (CarryTo(b, at.first, at.second, c)) {
                Log("drop on the customer");
                ClickHere(b);
            }
        }
        ASSERT_FALSE(b.hand.heldItem) << trace;
    }
    void RightClickServe(Board& b) {
        BoardUntil(b, "a customer who takes it by right click", [&] { return b.AutoServe(nullptr, true); });
        Log("serve by right click");
        RightClickHere(b);
        ASSERT_FALSE(b.hand.heldItem) << trace;
    }
    void TrashHeld(Board& b) {
        for (int attempt = 0; attempt < 5 && b.hand.heldItem; ++attempt) {
            if (CarryTo(b, static_cast<float>(b.counter.trashCan->x), static_cast<float>(b.counter.trashCan->y) - 15,
                        b.counter.trashCan.Get())) {
                Log("trash");
                ClickHere(b);
            }
        }
        ASSERT_FALSE(b.hand.heldItem) << trace;
    }

    // The first level's lesson: a burger built on the belt and served, a finished one served by right click, the
    // robot's mistake in the trash can.
    void TheFirstLesson(Board& b) {
        ASSERT_TRUE(b.IsTutorialActive());
        LessonStep(b, 1);
        ASSERT_NO_FATAL_FAILURE(TakeFromBelt(b, ITEM_BOTTOMBUN));
        ASSERT_NO_FATAL_FAILURE(CombineWith(b, ITEM_BEEFPATTY));
        BoardUntil(b, "a seated customer", [&] { return Seated(b) != nullptr; });
        ASSERT_NO_FATAL_FAILURE(CombineWith(b, ITEM_CHEESE));
        ASSERT_NO_FATAL_FAILURE(CombineWith(b, ITEM_TOPBUN));
        ASSERT_NO_FATAL_FAILURE(DropOnCustomer(b));
        LessonStep(b, 6);
        ASSERT_NO_FATAL_FAILURE(TakeFromBelt(b, ITEM_SANDWICH));
        ASSERT_NO_FATAL_FAILURE(RightClickServe(b));
        LessonStep(b, 8);
        ASSERT_NO_FATAL_FAILURE(TakeFromBelt(b, ITEM_SANDWICH));
        ASSERT_NO_FATAL_FAILURE(TrashHeld(b));
        BoardUntil(b, "the lesson's end", [&] { return !b.IsTutorialActive(); });
        driver.Marker("first lesson done");
    }

    // Drops the held item on a station; false when the board would not take it there.
    bool DropOn(Board& b, Station* station) {
        for (int attempt = 0; attempt < 3 && b.hand.heldItem; ++attempt) {
            if (CarryTo(b, static_cast<float>(station->x), static_cast<float>(station->y), station)) {
                Log("drop on " + station->name);
                Lumo::RefCountPtr<Item> before = b.hand.heldItem;
                ClickHere(b);
                return b.hand.heldItem.Get() != before.Get();
            }
        }
        return false;
    }
    // Serves an item where it stands (on the belt or a machine) by right click.
    void RightClickServeFrom(Board& b, Station* station, int type) {
        Item* item = nullptr;
        BoardUntil(b, "a wanted item on " + station->name, [&] {
            item = On(station, type);
            return item != nullptr && b.AutoServe(item, true);
        });
        ASSERT_TRUE(PointAt(b, item)) << trace;
        Log("serve from " + station->name + " by right click");
        RightClickHere(b);
    }

    // The second level's lesson: the machine its counter has (cola or fries) filled from the belt, its product
    // served by hand and by right click, and put back.
    void TheSecondLesson(Board& b) {
        ASSERT_TRUE(b.IsTutorialActive());
        LessonStep(b, 12);
        TutorialMgr2& lesson = *b.services.tutorial;
        Station* machine = lesson.FindStation(lesson.machineName);
        ASSERT_NE(machine, nullptr) << lesson.machineName;
        container = lesson.containerType;
        product = lesson.productType;
        machineName = lesson.machineName;
        ASSERT_NO_FATAL_FAILURE(TakeFromBelt(b, container));
        ASSERT_TRUE(DropOn(b, machine)) << trace;
        LessonStep(b, 14);
        ASSERT_NO_FATAL_FAILURE(TakeFromBelt(b, product, machine));
        ASSERT_NO_FATAL_FAILURE(DropOnCustomer(b));
        LessonStep(b, 15);
        ASSERT_NO_FATAL_FAILURE(TakeFromBelt(b, container));
        ASSERT_TRUE(DropOn(b, machine)) << trace;
        ASSERT_NO_FATAL_FAILURE(TakeFromBelt(b, container));
        BoardUntil(b, "the product in the machine", [&] { return On(machine, product) != nullptr; });
        ASSERT_TRUE(DropOn(b, machine)) << trace;
        ASSERT_TRUE(b.hand.heldItem && b.hand.heldItem->type == product) << trace;
        ASSERT_NO_FATAL_FAILURE(RightClickServe(b));
        LessonStep(b, 19);
        ASSERT_NO_FATAL_FAILURE(TakeFromBelt(b, product, machine));
        ASSERT_TRUE(DropOn(b, machine)) << trace;
        LessonStep(b, 21);
        ASSERT_NO_FATAL_FAILURE(RightClickServeFrom(b, machine, product));
        BoardUntil(b, "the lesson's end", [&] { return !b.IsTutorialActive(); });
        driver.Marker("second lesson done");
    }

    // The level on the board played by hand to its results sheet, the lesson dialogs closed on the way.
    void PlayByHand() {
        auto* b = dynamic_cast<Board*>(app.mBoard);
        ASSERT_NE(b, nullptr);
        if (b->setUp.levelIndex == 0) {
            ASSERT_NO_FATAL_FAILURE(TheFirstLesson(*b));
        }
        if (b->setUp.levelIndex == 1) {
            ASSERT_NO_FATAL_FAILURE(TheSecondLesson(*b));
        }
        for (int guard = 0; b->play.running; ++guard) {
            ASSERT_LT(guard, 4000) << "the level never ended; lesson step "
                                   << (b->IsTutorialActive() ? b->services.tutorial->currentStep : 0) << "\n"
                                   << trace;
            if (Lumo::Dialog* dialog = TopDialog()) {
                if (dialog->id == EndLevelDialog::kDialogId)
                    break;
                driver.RunUpdates(20);
                Log("dialog " + std::to_string(dialog->id) + " closed");
                driver.ClickWidget(AnswerButton(dialog));
                continue;
            }
            if (!MoveOnce(*b))
                driver.RunUpdates(5);
        }
        auto* sheet = dynamic_cast<EndLevelDialog*>(app.GetDialog(EndLevelDialog::kDialogId));
        ASSERT_NE(sheet, nullptr) << trace;
        EXPECT_TRUE(sheet->won) << "level " << b->setUp.levelIndex << " played by hand: " << b->tally.money << " of "
                                << b->setUp.earningGoal << "\n"
                                << trace;
    }

    // The open dialog the player answers: the newest one, except the map's level dialog, which stays open
    // while the map is shown.
    Lumo::Dialog* TopDialog() {
        for (auto it = app.mDialogList.rbegin(); it != app.mDialogList.rend(); ++it) {
            if ((*it)->id != 7)
                return *it;
        }
        return nullptr;
    }

    // The levels whose sheets are pictured: the first six, the first of each stage and the last (the others go the
    // same way).
    static bool Pictured(int level) { return level % 10 == 0 || level == 79 || level < 6; }

    void Log(const std::string& entry) { trace += std::to_string(app.mUpdateCount) + ": " + entry + "\n"; }

    // Waits for the screens to settle: no transition, and a screen or a dialog to answer.
    bool Settled() {
        return app.mTransition == nullptr && app.mLoadingScreen == nullptr &&
               (app.mMainMenu != nullptr || app.mMapScreen != nullptr || app.mStoryScreen != nullptr ||
                app.mBoard != nullptr || app.mCreditsScreen != nullptr || app.mModeScreen != nullptr);
    }

    // From the board of the current level to the end of the story: each level won with the board's cheat key,
    // every dialog on the way answered (results, item choices, introductions, lessons, notices), every chapter's
    // pages turned, the credits to the cast, and back on the main menu.
    void ToTheEndOfTheStory() { Advance(-1); }
    // From the results sheet to the next level's board, ready for play.
    void ToTheNextLevel() { Advance(dynamic_cast<Board*>(app.mBoard)->setUp.levelIndex + 1); }

    // Answers screens and dialogs until the board of the level stands ready (-1: until the menu of a finished
    // story).
    void Advance(int stopAtLevel) {
        int lastResults = -1;
        int lastMap = 0;
        int presses = 0;
        for (int guard = 0;; ++guard) {
            ASSERT_LT(guard, 20000) << trace;
            ASSERT_TRUE(driver.RunUntil("a settled screen", [&] { return Settled(); })) << trace;
            MervaleProfile* profile = app.GetCurrentProfile();
            if (Lumo::Dialog* dialog = TopDialog()) {
                switch (dialog->id) {
                case EndLevelDialog::kDialogId: {
                    presses = 0;
                    auto* board = dynamic_cast<Board*>(app.mBoard);
                    ASSERT_NE(board, nullptr) << trace;
                    const int level = board->setUp.levelIndex;
                    if (level != lastResults && Pictured(level)) {
                        // The sheet counts up its lines and stars first.
                        driver.RunUpdates(300);
                        driver.Marker("results " + std::to_string(level));
                    }
                    lastResults = level;
                    driver.RunUpdates(10);
                    Log("results: continue");
                    driver.ClickWidget(dialog->firstButton);
                    break;
                }
                case StoryDialog::kDialogId: {
                    auto* story = static_cast<StoryDialog*>(dialog);
                    driver.RunUpdates(40);
                    driver.Marker("chapter " + std::to_string(story->chapter) + " page " +
                                  std::to_string(story->page + 1));
                    Log("story: next");
                    driver.ClickWidget(dialog->firstButton);
                    break;
                }
                case ItemChooseDialog::kDialogId: {
                    auto* choice = static_cast<ItemChooseDialog*>(dialog);
                    driver.RunUpdates(20);
                    if (Pictured(profile->selectedLevel))
                        driver.Marker("item choice " + std::to_string(profile->selectedLevel));
                    Log("choice: first offer");
                    driver.ClickWidget(choice->buttons[0]);
                    break;
                }
                case 16:
                    if (app.mMainMenu != nullptr) {
                        // The menu after the story: the notice of what it unlocked.
                        driver.RunUpdates(60);
                        driver.Marker("story done notice");
                        sawNotice = true;
                    }
                    Log("notice: ok");
                    driver.ClickWidget(AnswerButton(dialog));
                    break;
                default:
                    Log("dialog " + std::to_string(dialog->id) + ": first button");
                    driver.RunUpdates(20);
                    ASSERT_NE(AnswerButton(dialog), nullptr) << "dialog " << dialog->id << "\n" << trace;
                    driver.ClickWidget(AnswerButton(dialog));
                    break;
                }
                continue;
            }
            if (auto* board = dynamic_cast<Board*>(app.mBoard)) {
                if (board->play.running && board->setUp.levelIndex == stopAtLevel)
                    return;
                if (board->play.running) {
                    ASSERT_LT(++presses, 5) << "the win key does nothing\n" << trace;
                    Log("board " + std::to_string(profile->selectedLevel) + ": u");
                    driver.RunUpdates(10);
                    driver.Type("u");
                } else {
                    driver.RunUpdates(10);
                }
                continue;
            }
            if (auto* map = dynamic_cast<MapScreen*>(app.mMapScreen)) {
                Log("map " + std::to_string(profile->selectedLevel) + ": play");
                driver.RunUpdates(10);
                if (profile->selectedLevel > lastMap && Pictured(profile->selectedLevel - 1)) {
                    // The map after a pictured level: the next one selected.
                    EXPECT_EQ(profile->selectedLevel, lastResults + 1);
                    driver.RunUpdates(30);
                    driver.Marker("map " + std::to_string(profile->selectedLevel));
                }
                lastMap = profile->selectedLevel;
                driver.ClickWidget(map->controls.playButton);
                continue;
            }
            if (auto* credits = dynamic_cast<CreditsScreen*>(app.mCreditsScreen)) {
                driver.RunUpdates(100);
                driver.Marker("credits");
                // On to the cast at the end, 200 lines at a press.
                for (int press = 0; credits->scroll < credits->scrollMaximum; ++press) {
                    driver.Type("n");
                    if (press == 4)
                        driver.Marker("credits later");
                }
                driver.RunUpdates(10);
                driver.Marker("credits cast");
                Log("credits: back");
                Lumo::Widget* back = nullptr;
                for (Lumo::Widget* child : credits->children) {
                    if (dynamic_cast<Lumo::DialogButton*>(child) != nullptr)
                        back = child;
                }
                driver.ClickWidget(back);
                continue;
            }
            if (auto* menu = dynamic_cast<MainMenu*>(app.mMainMenu)) {
                Log("menu");
                EXPECT_TRUE(sawNotice) << "the notice of the modes and the expert story\n" << trace;
                EXPECT_EQ(menu->ribbon, MainMenu::kStoryRibbon);
                EXPECT_FALSE(menu->expertLocked);
                driver.RunUpdates(20);
                driver.Marker("story done menu");
                return;
            }
            FAIL() << "an unexpected screen\n" << trace;
        }
    }

    GameDemoDriver& driver;
    MyApp& app;
    std::string trace;
    bool sawNotice = false;
    int idleHeld = 0;
    // The machine of the second lesson: what goes in and what comes out.
    std::string machineName;
    int container = -1;
    int product = -1;
};

class StoryDemoTest : public ::testing::Test {
protected:
    TestUtil::TempDir demos;
};

TEST_F(StoryDemoTest, FromTheFirstStartToTheEndOfTheStoryRecordedAndReplayed) {
    REQUIRE_DATA_SET();
    const std::string demo = demos / "story.dmo";
    std::vector<GameDemoDriver::Frame> recorded;
    std::vector<std::pair<std::string, int>> markers;
    GameTest::GameEndState recordedEnd;
    {
        GameDemoDriver driver(GameDemoDriver::kRecord, demo);
        driver.cheatMode = true;
        ASSERT_TRUE(driver.Start());
        Player player(driver);
        ASSERT_NO_FATAL_FAILURE(player.NameThePlayer("Ada"));
        ASSERT_NO_FATAL_FAILURE(player.PlayFromTheMenu());
        ASSERT_NO_FATAL_FAILURE(player.ThePrologue());
        driver.Marker("first level");
        ASSERT_NO_FATAL_FAILURE(player.PlayByHand());
        // On to the map, the second level selected, and its item choice; the second level played by hand too.
        ASSERT_NO_FATAL_FAILURE(player.ToTheNextLevel());
        ASSERT_NO_FATAL_FAILURE(player.PlayByHand());
        ASSERT_NO_FATAL_FAILURE(player.ToTheEndOfTheStory());
        recorded = driver.Frames();
        // MERVALE_DEMO_FRAMES=1 writes every frame the recording kept, to look at them.
        if (std::getenv("MERVALE_DEMO_FRAMES") != nullptr) {
            for (const GameDemoDriver::Frame& frame : recorded)
                GameTest::WriteScreenPicture(frame.pixels, 800, 600,
                                             OutputFolder() + "/" + FileName(frame.name) + ".png");
        }
        markers = driver.Markers();
        recordedEnd = GameTest::ReadEndState(driver.App());
        driver.Finish();
        EXPECT_EQ(driver.ExitCode(), -1);
    }

    GameDemoDriver replay(GameDemoDriver::kPlay, demo);
    replay.cheatMode = true;
    ASSERT_TRUE(replay.Start());
    EXPECT_EQ(replay.Markers(), markers);
    for (const GameDemoDriver::Frame& frame : recorded) {
        ASSERT_TRUE(replay.SkipTo(frame.update, frame.name)) << frame.name;
        const GameDemoDriver::Frame& played = replay.Frames().back();
        ExpectSameState(played.state, frame.state, frame.name);
        if (played.pixels != frame.pixels) {
            const std::string stem = OutputFolder() + "/" + FileName(frame.name);
            GameTest::WriteScreenPicture(frame.pixels, 800, 600, stem + ".recorded.png");
            GameTest::WriteScreenPicture(played.pixels, 800, 600, stem + ".replayed.png");
            ADD_FAILURE() << "the frame at " << frame.name << " (update " << frame.update
                          << ") differs from the recording's: " << stem << ".{recorded,replayed}.png";
        }
    }
    ASSERT_TRUE(replay.SkipToEnd());
    ExpectSameState(GameTest::ReadEndState(replay.App()), recordedEnd, "the end");
}

} // namespace
