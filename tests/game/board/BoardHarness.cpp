/*
 * Sets up a test world for the board. FakeGameApp notes each call the board makes to its
 * application, and it can answer with plain one-button dialogs. ScopedSoundIds and ScopedBoardArt
 * rebind the game's sound-id and font globals while they exist, and ScopedBoardArt also owns
 * solid-colour pictures for what the board draws; their destructors put back the saved values.
 * BoardFixture moves into the fixtures folder, swaps in a recording sound manager, loads the level
 * catalogue, builds a board for a player with every tutorial flag set, and gives the board to the
 * widget manager. Tests then drive the board with Start, Ticks, MoveTo and Click, and read sounds
 * back with TakeSounds and Played.
 */
#include "BoardHarness.h"

#include "FixedWidthFont.h"
#include "TestUtil.h"
#include "app/LumoAppBase.h"
#include "base/MersenneTwister.h"
#include "base/SystemServices.h"
#include "game/board/FillingStation.h"
#include "game/board/SandwichStation.h"
#include "game/data/EvalChance.h"
#include "game/model/BubbleSystem.h"
#include "game/model/ComplexItem.h"
#include "game/model/CoordRecord.h"
#include "game/model/ResourceIds.h"
#include "widget/SimpleDialog.h"
#include "widget/WidgetManager.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <sstream>
#include <unistd.h>

using namespace Mervale;

namespace GameTest {

// ---------------------------------------------------------------------------------------------------------------
// The application as the board reaches it

void FakeGameApp::CloseDialog(int id) {
    // The call is noted before anything else, so it shows in the list even when no application
    // exists or the id is negative. Only a non-negative id reaches KillDialog.
    calls.push_back("CloseDialog " + std::to_string(id));
    if (Lumo::gApp != nullptr && id >= 0)
        Lumo::gApp->KillDialog(id);
}

// A null player is noted as level -1, and report is written as 1 or 0. For example, level 4 with
// report set gives "UpdateMaxLevel 4 1".
void FakeGameApp::UpdateMaxLevel(MervaleProfile* player, bool report) {
    calls.push_back("UpdateMaxLevel " + std::to_string(player != nullptr ? player->GetCurrentLevel() : -1) +
                    (report ? " 1" : " 0"));
}

namespace {

// Builds a dialog with the given title, an empty body and an Ok button, placed at y 40 with a size
// of 400 by 200. The dialog is newly allocated and is handed to whoever receives it.
Lumo::SimpleDialog* PlainDialog(int id, const char* title) {
    auto* dialog =
        new Lumo::SimpleDialog(id, true, Lumo::UniString(title), Lumo::UniString(), Lumo::UniString("Ok"), 3);
    dialog->Resize(0, 40, 400, 200);
    return dialog;
}

} // namespace

// The call is noted whether or not makeDialogs is set; without it the board gets null. Each dialog
// kind has its own fixed id (1, 17, 14, 13), so the CloseDialog entries tell which dialog was
// closed.
Lumo::SimpleDialog* FakeGameApp::NewEndLevelDialog(Board*, bool won) {
    calls.push_back(won ? "NewEndLevelDialog 1" : "NewEndLevelDialog 0");
    return makeDialogs ? PlainDialog(1, "Results") : nullptr;
}

Lumo::SimpleDialog* FakeGameApp::NewTrophyDialog(int campaign, int titleMoney, TrophyMgr*) {
    calls.push_back("NewTrophyDialog " + std::to_string(campaign) + " " + std::to_string(titleMoney));
    return makeDialogs ? PlainDialog(17, "Trophies") : nullptr;
}

Lumo::SimpleDialog* FakeGameApp::NewCustomerIntroDialog(int customerType) {
    calls.push_back("NewCustomerIntroDialog " + std::to_string(customerType));
    return makeDialogs ? PlainDialog(14, "Customer") : nullptr;
}

Lumo::SimpleDialog* FakeGameApp::NewModeIntroDialog(LevelRecord*, int slot) {
    calls.push_back("NewModeIntroDialog " + std::to_string(slot));
    return makeDialogs ? PlainDialog(13, "Mode") : nullptr;
}

// ---------------------------------------------------------------------------------------------------------------
// Sounds

ScopedSoundIds::ScopedSoundIds() {
    // Walks the whole resource table and rebinds only entries whose names start with SOUND_,
    // treating each slot as an int32_t. The old value is saved before the slot is overwritten with
    // its own table index, so a sound bound at entry 42 plays as id 42.
    for (int id = 0; id < RESOURCE_TABLE_SIZE; ++id) {
        const char* name = ResourceNameTable[id];
        if (name == nullptr || std::strncmp(name, "SOUND_", 6) != 0)
            continue;
        auto* slot = static_cast<int32_t*>(ResourceSlotTable[id]);
        mSaved.emplace_back(slot, *slot);
        *slot = id;
    }
}

// Puts every rebound slot back to the value it held when the constructor ran.
ScopedSoundIds::~ScopedSoundIds() {
    for (auto& saved : mSaved)
        *saved.first = saved.second;
}

// ---------------------------------------------------------------------------------------------------------------
// Pictures and fonts

namespace {

// One picture to create: its resource id, its size in pixels, and how many equal-height cels are
// stacked in its height.
struct Art {
    int id;
    int width;
    int height;
    int rows;
};

// Fixed sizes for the pictures that are neither items nor customers. A rows value above 1 splits
// the height into cels; for example, the recycler animation's 480 pixels become 16 cels of 30.
const Art kArt[] = {
    {IMAGE_SPEECHBUBBLE_ID, 162, 100, 1},
    {IMAGE_SPEECHBUBBLE_YELLOW_ID, 162, 100, 1},
    {IMAGE_SPEECHBUBBLE_RED_ID, 162, 100, 1},
    {IMAGE_BUBBLE1_ID, 40, 14, 1},
    {IMAGE_BUBBLE2_ID, 44, 14, 1},
    {IMAGE_BUBBLE3_ID, 48, 14, 1},
    {IMAGE_BUBBLE4_ID, 52, 14, 1},
    {IMAGE_BUBBLE5_ID, 56, 14, 1},
    {IMAGE_BUBBLE6_ID, 60, 14, 1},
    {IMAGE_CHECKMARK_ID, 16, 16, 1},
    {IMAGE_SERVICE_1_ID, 60, 24, 1},
    {IMAGE_SERVICE_2_ID, 64, 24, 1},
    {IMAGE_SERVICE_3_ID, 68, 24, 1},
    {IMAGE_SERVICE_4_ID, 72, 24, 1},
    {IMAGE_SERVICE_5_ID, 76, 24, 1},
    {IMAGE_HAPPY_HEART_ID, 16, 14, 1},
    {IMAGE_POWERUP_ALLHAPPY_ID, 20, 80, 4},
    {IMAGE_POWERUP_MONEY_ID, 24, 96, 4},
    {IMAGE_INTERFACE_NORMAL_LEFT_ID, 150, 60, 1},
    {IMAGE_INTERFACE_NORMAL_RIGHT_ID, 110, 50, 1},
    {IMAGE_INTERFACE_CHALLENGE_LEFT_ID, 150, 60, 1},
    {IMAGE_INTERFACE_CHALLENGE_RIGHT_ID, 110, 50, 1},
    {IMAGE_INTERFACE_RELAX_LEFT_ID, 150, 60, 1},
    {IMAGE_INTERFACE_RELAX_RIGHT_ID, 110, 50, 1},
    {IMAGE_INTERFACE_PROGRESS_BAR_ID, 90, 12, 1},
    {IMAGE_GAMEMENUBUTTON_ID, 60, 120, 4},
    {IMAGE_PAUSED_ID, 200, 60, 1},
    {IMAGE_GOAL_ID, 200, 80, 1},
    {IMAGE_ASSEMBLYROBOT_LEFT_ID, 200, 190, 1},
    {IMAGE_ASSEMBLYROBOT_RIGHT_ID, 40, 40, 1},
    {IMAGE_ASSEMBLYROBOT_MASK_ID, 150, 60, 1},
    {IMAGE_ASSEMBLYROBOTEYES_ID, 60, 100, 5},
    {IMAGE_RECYCLER_LEFT_ID, 40, 30, 1},
    {IMAGE_RECYCLER_RIGHT_ID, 70, 90, 1},
    {IMAGE_RECYCLERTOP_ID, 50, 20, 1},
    {IMAGE_RECYCLER_BURG1_ID, 20, 20, 1},
    {IMAGE_RECYCLER_BURG2_ID, 20, 20, 1},
    {IMAGE_RECYCLER_SHADOW_ID, 80, 30, 1},
    {IMAGE_RECYCLER_ANIM_ID, 30, 480, 16},
    {IMAGE_CONVEYOR_WORKTABLE_ID, 112, 72, 1},
    {IMAGE_WORKSTATION_SHADOW_ID, 120, 30, 1},
};

void FillPicture(ScopedPicture& picture, uint32_t argb, int rows) {
    Lumo::MemoryImage& image = picture.Image();
    int w = image.GetWidth();
    int h = image.GetHeight();
    // A rows value below 1 counts as 1. If the height is smaller than the row count, celHeight is
    // 0, every pixel row counts as cel 0, and yy is just y.
    int celHeight = h / std::max(rows, 1);
    // Each cel a little darker than the one before, with a one-pixel frame, so that cels and edges show.
    for (int y = 0; y < h; ++y) {
        // Example: a picture 80 high with 4 rows has cels of 20, so y 45 falls in cel 2, row 5 of
        // that cel.
        int cel = celHeight > 0 ? y / celHeight : 0;
        int yy = celHeight > 0 ? y % celHeight : y;
        for (int x = 0; x < w; ++x) {
            uint32_t c = argb;
            // Frame pixels lie on the outer columns and on the first and last row of every cel.
            // Cels past the first keep alpha and scale each colour channel by 3/4, so a channel of
            // 0x80 becomes 0x60.
            if (x == 0 || yy == 0 || x == w - 1 || yy == celHeight - 1)
                c = 0xFF202020u;
            else if (cel > 0)
                c = (c & 0xFF000000u) | ((((c >> 16) & 0xFF) * 3 / 4) << 16) | ((((c >> 8) & 0xFF) * 3 / 4) << 8) |
                    ((c & 0xFF) * 3 / 4);
            picture.SetPixel(x, y, c);
        }
    }
}

} // namespace

uint32_t ScopedBoardArt::ColourOf(int id) {
    // Spreads ids over colours by multiplying by a fixed odd constant and taking three different
    // bytes of the product. Each channel is 0x40 plus that byte mod 0xB0, so it stays within 0x40
    // to 0xEF, and alpha is always opaque.
    uint32_t h = static_cast<uint32_t>(id) * 2654435761u;
    return 0xFF000000u | (0x40 + (h >> 24) % 0xB0) << 16 | (0x40 + (h >> 16) % 0xB0) << 8 | (0x40 + (h >> 8) % 0xB0);
}

ScopedBoardArt::ScopedBoardArt() {
    // The colour goes to ScopedPicture, and FillPicture then sets every pixel to that colour, its
    // darker shade, or the frame.
    auto add = [this](int id, int w, int h, int rows) {
        mPictures.push_back(std::make_unique<ScopedPicture>(id, w, h, ColourOf(id), rows));
        FillPicture(*mPictures.back(), ColourOf(id), rows);
    };
    // Item pictures around their anchors as the real coordinates place them (a cup stands on its anchor, a patty
    // lies around it), so that an item is hit where it is.
    RealCoords();
    for (int type = 0; type < kConcreteItemTypeCount; ++type) {
        const CoordRecord& record = ItemCoordTable[type];
        // Each picture is twice the anchor offset in each direction, but at least 16 pixels. For
        // example, offsets of 30 and 5 give a picture of 60 by 16.
        add(kItemPictureBase + type, std::max(2 * record.ox, 16), std::max(2 * record.oy, 16), 1);
    }
    for (int type = 0; type < kCustomerTypeCount; ++type)
        add(kCustomerPictureBase + type, 100, 120 * 12, 12);
    for (const Art& art : kArt)
        add(art.id, art.width, art.height, art.rows);
    // Every FONT_ slot is pointed at its own fixed-width test font owned here. The old pointer is
    // saved first so the destructor can put it back.
    for (int id = 0; id < RESOURCE_TABLE_SIZE; ++id) {
        const char* name = ResourceNameTable[id];
        if (name == nullptr || std::strncmp(name, "FONT_", 5) != 0)
            continue;
        auto* slot = static_cast<Lumo::Font**>(ResourceSlotTable[id]);
        mFonts.push_back(std::make_unique<TestSupport::FixedWidthFont>(8, 12, 16));
        mSavedFonts.emplace_back(slot, *slot);
        *slot = mFonts.back().get();
    }
}

// Only the font slots need restoring. The member vectors are destroyed after this body, so the
// test fonts are freed only once no slot points at them.
ScopedBoardArt::~ScopedBoardArt() {
    for (auto& saved : mSavedFonts)
        *saved.first = saved.second;
}

// ---------------------------------------------------------------------------------------------------------------
// The board on the fixture levels

BoardFixture::BoardFixture() {
    // The current folder is remembered so the destructor can return to it. If getcwd fails, oldDir
    // stays empty and no return is made.
    char buffer[4096];
    if (getcwd(buffer, sizeof buffer) != nullptr)
        oldDir = buffer;
    // Paths such as levels/Game.xml are relative, so the move must happen before the catalogue
    // loads. A failed move is recorded as a test failure, but set-up carries on.
    EXPECT_EQ(chdir(MERVALE_FIXTURES_DIR), 0);
    RealCoords();
    Lumo::LumoAppBase& app = harness.App();
    // The harness's own sound manager is deleted and replaced; the fixture keeps only a plain
    // pointer to the recording one.
    delete app.mSoundManager;
    sounds = new TestSupport::RecordingSoundManager();
    app.mSoundManager = sounds;
    app.mHasFocus = true;
    app.mActive = true;
    // A failed load adds the parser's error text to the test output but does not stop the
    // constructor.
    EXPECT_TRUE(parser.LoadGameFile("levels/Game.xml")) << parser.GetErrorText().ToUtf8();
    profile = new MervaleProfile();
    // A player who has had every lesson, so that play on the first level is not a tutorial; the tutorial's own
    // tests clear the flags.
    profile->flags = kAllTutorialFlags;
    // Both are wired into the fake application before the board is built from it.
    game.parser = &parser;
    game.profile = profile;
    board = std::make_unique<Board>(&game);
    // The board is added and focused so that events submitted through the harness reach it.
    app.mWidgetManager->AddWidget(board.get());
    app.mWidgetManager->SetFocus(board.get());
}

BoardFixture::~BoardFixture() {
    // The board is removed from the widget manager before it is destroyed, and only if the manager
    // still exists.
    if (harness.App().mWidgetManager != nullptr)
        harness.App().mWidgetManager->RemoveWidget(board.get());
    // The board is destroyed while the fixtures folder is still the current one; the folder
    // changes back afterwards.
    board.reset();
    if (!oldDir.empty()) {
        EXPECT_EQ(chdir(oldDir.c_str()), 0);
    }
}

// The level is selected through the profile, then StartLevel is called.
void BoardFixture::Start(int levelIndex) {
    profile->selectedLevel = levelIndex;
    board->StartLevel();
}

// Each UpdateFrames call is one application update. A count of 0 or less does nothing.
void BoardFixture::Ticks(int count) {
    for (int i = 0; i < count; ++i)
        harness.App().UpdateFrames();
}

void BoardFixture::MoveTo(int x, int y) {
    // The event is submitted and dispatched at once, so the board has seen the move by the time
    // this returns.
    harness.Submit(Lumo::EVENT_MOUSE_MOVE, 0, x, y);
    harness.Dispatch();
}

void BoardFixture::Click(int x, int y, bool right) {
    // Down and up are both queued before a single dispatch, so they arrive as a pair with no tick
    // between them.
    harness.Submit(right ? Lumo::EVENT_RBUTTON_DOWN : Lumo::EVENT_LBUTTON_DOWN, 0, x, y);
    harness.Submit(right ? Lumo::EVENT_RBUTTON_UP : Lumo::EVENT_LBUTTON_UP, 0, x, y);
    harness.Dispatch();
}

std::vector<int> BoardFixture::TakeSounds() {
    // Returns the sounds played after the previous call's mark, then moves the mark to the end;
    // the first call returns everything. For example, with 5 played and 3 already taken, it
    // returns the last 2 and sets the mark to 5.
    std::vector<int> played(sounds->mPlayed.begin() + static_cast<std::ptrdiff_t>(mSoundsTaken), sounds->mPlayed.end());
    mSoundsTaken = sounds->mPlayed.size();
    return played;
}

bool BoardFixture::Played(int soundId) {
    // Searches every sound played since set-up, whatever TakeSounds has already taken.
    return std::find(sounds->mPlayed.begin(), sounds->mPlayed.end(), soundId) != sounds->mPlayed.end();
}

} // namespace GameTest
