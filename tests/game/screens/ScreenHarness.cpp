/*
 * Swaps the game's global resource slots for generated or on-disk art, builds a level catalogue,
 * and drives screens through a harness app. ScopedScreenArt and ScopedRealArt write into
 * ResourceSlotTable entries in their constructors and put the saved values back in their
 * destructors, so each must outlive any screen drawing with those resources. ScreenFixture
 * installs a recording sound manager, fills the parser, points the game at the parser and profile,
 * and registers it through SetGameApp. Input helpers queue events on the harness and dispatch
 * them, and TakeSounds reads what the recorder captured.
 */
#include "ScreenHarness.h"

#include "app/LumoAppBase.h"
#include "game/model/GameGlobals.h"
#include "game/model/GameStrings.h"
#include "game/model/ResourceIds.h"
#include "game/model/ResourceLookups.h"
#include "widget/WidgetManager.h"

#include "MountedArchive.h"
#include "graphics/FontData.h"
#include "graphics/ImageFont.h"
#include "graphics/MemoryImage.h"
#include "imagelib/ImageLoadRequest.h"

#include <cctype>
#include <cstring>
#include <fstream>
#include <sstream>

using namespace Mervale;

namespace GameTest {

// Appends "CloseDialog <id>" to calls first, then forwards the id to the global app's KillDialog.
void ScreenGameApp::CloseDialog(int id) {
    calls.push_back("CloseDialog " + std::to_string(id));
    Lumo::gApp->KillDialog(id);
}

namespace {

// One generated picture: resource id, pixel width and height, and the row count handed to
// ScopedPicture.
struct PictureSize {
    int id;
    int width;
    int height;
    int rows;
};

// Sizes like the real pictures': the markers and buttons have their cels in rows.
const PictureSize kPictures[] = {
    {IMAGE_MAP_BACKGROUND_ID, 800, 600, 1},
    {IMAGE_MAP_SALOON_ID, 120, 90, 1},
    {IMAGE_MAP_CITY_ID, 140, 110, 1},
    {IMAGE_MAP_BOARDWALK_ID, 150, 120, 1},
    {IMAGE_MAP_SPORTSBAR_ID, 110, 100, 1},
    {IMAGE_MAP_BEACH_ID, 130, 80, 1},
    {IMAGE_MAP_JAPAN_ID, 120, 90, 1},
    {IMAGE_MAP_UFO_ID, 60, 40, 1},
    {IMAGE_MAP_PIPS_ID, 24, 42, 3},
    {IMAGE_MAP_STAR_PIPS_GOLD_ID, 30, 60, 3},
    {IMAGE_MAP_SPACEPATH_ID, 300, 60, 1},
    {IMAGE_MAP_STAR_ID, 16, 16, 1},
    {IMAGE_MAP_DIALOG_ID, 300, 200, 1},
    {IMAGE_MAP_MENU_BUTTON_ID, 90, 90, 3},
    {IMAGE_MAP_PLAY_BUTTON_ID, 80, 60, 3},
    {IMAGE_MAP_REPLAY_BUTTON_ID, 80, 60, 3},
    {IMAGE_MAP_PLAY_BUTTON2_ID, 100, 90, 3},
    {IMAGE_MAP_REPLAY_BUTTON2_ID, 110, 90, 3},
    {IMAGE_MAP_DINER_MERVALE_OFF_ID, 30, 20, 1},
    {IMAGE_MAP_DINER_VESK_OFF_ID, 30, 20, 1},
    {IMAGE_MAP_DINER_WAVES_ID, 40, 60, 3},
    {IMAGE_MAP_BOARDWALK_FISH_ID, 20, 60, 3},
    {IMAGE_MAP_PAGODA_LANTERNS_ID, 20, 40, 2},
    {IMAGE_MAP_PAGODA_WAVES_ID, 40, 60, 3},
    {IMAGE_MAP_SPORTS_FLAG_ID, 20, 40, 2},
    {IMAGE_MAP_TIKI_TORCH_ID, 10, 40, 2},
    {IMAGE_MAP_TIKI_WAVES_ID, 40, 60, 3},
    {IMAGE_MAP_TUMBLEWEED_ID, 20, 60, 3},
    {IMAGE_MAP_UFO_LIGHT_ID, 20, 140, 7},
    {IMAGE_MAP_MOTHERSHIP_ANIM_ID, 80, 120, 3},
    {IMAGE_MAP_MOTHERSHIP_SHADOW_ID, 100, 40, 1},
    {IMAGE_MAP_CITYLIGHT1_ID, 2, 2, 1},
    {IMAGE_MAP_CITYLIGHT2_ID, 2, 2, 1},
    {IMAGE_MAP_CITYLIGHT3_ID, 2, 2, 1},
    {IMAGE_MAP_CITYLIGHT4_ID, 2, 2, 1},
    {IMAGE_MAP_CITYLIGHT5_ID, 2, 2, 1},
    {IMAGE_MAP_PLAY_BUTTON_BLANK_ID, 100, 90, 3},
    {IMAGE_MAP_MENU_BUTTON_BLANK_ID, 90, 90, 3},
    {IMAGE_MODE_BRONZESTAR_ID, 40, 40, 1},
    {IMAGE_MODE_SILVERSTAR_ID, 44, 44, 1},
    {IMAGE_MODE_GOLDSTAR_ID, 48, 48, 1},
    {IMAGE_LD_CHALLENGE_BACKGROUND_ID, 366, 470, 1},
    {IMAGE_LD_ROUND_COMPLETE_ID, 200, 30, 1},
    {IMAGE_LD_CHALLENGE_OVER_ID, 210, 30, 1},
    {IMAGE_LD_AVERAGE_SERVICE_ID, 120, 20, 1},
    {IMAGE_LD_TOTAL_TIME_ID, 100, 20, 1},
    {IMAGE_LD_STORY_BACKGROUND_ID, 366, 470, 1},
    {IMAGE_LD_COMPLETE_ID, 220, 30, 1},
    {IMAGE_LD_FAILED_ID, 180, 30, 1},
    {IMAGE_LD_SMILEY_ID, 20, 20, 1},
    {IMAGE_LD_FROWNY_ID, 20, 20, 1},
    {IMAGE_LD_STAR_ID, 16, 16, 1},
    {IMAGE_LD_CONTINUE_BUTTON_ID, 130, 120, 3},
    {IMAGE_LD_REPLAY_BUTTON_ID, 110, 120, 3},
    {IMAGE_PERFECT_ID, 300, 100, 1},
    {IMAGE_LD_BLANK_BACKGROUND_ID, 366, 470, 1},
    {IMAGE_LD_LINE_SHORT_ID, 50, 2, 1},
    {IMAGE_LD_LINE_LONG_ID, 250, 2, 1},
    {IMAGE_LD_LINE_PLUS_ID, 12, 12, 1},
    {IMAGE_LD_BUTTON_ID, 140, 120, 3},
};

// Font ids whose slots both art scopes replace; ScopedRealArt also derives each font's file name
// from its resource name.
const int kFonts[] = {FONT_MEDIUM_ID,       FONT_TINY_ID,     FONT_SMALL_ID, FONT_MAINMENU_BUTTON_2_ID,
                      FONT_SCRIPT_ID,       FONT_CHECKNUM_ID, FONT_TITLE_ID, FONT_TIMES_SMALL_ID,
                      FONT_TIMES_MEDIUM_ID, FONT_TIMES_BIG_ID};

} // namespace

ScopedScreenArt::ScopedScreenArt() {
    // Strings are loaded once per process; later fixtures reuse them.
    static bool stringsLoaded = false;
    if (!stringsLoaded) {
        LoadGameStrings(DataPath("strings/strings.xml"));
        stringsLoaded = true;
    }
    for (const PictureSize& p : kPictures) {
        // Alpha is forced to 0xFF, and the id times a fixed multiplier, wrapped at 32 bits and
        // shifted right by 8, fills the low 24 bits, so distinct ids usually get distinct opaque
        // colours; e.g. id 1 gives 0xFF9E3779.
        const uint32_t colour = 0xFF000000u | (static_cast<uint32_t>(p.id) * 2654435761u >> 8);
        mPictures.push_back(std::make_unique<ScopedPicture>(p.id, p.width, p.height, colour, p.rows));
        mPictureIds.push_back(p.id);
    }
    // Each slot is saved, then pointed at a new font owned by mFonts; mFontIds keeps the matching
    // index so Font() can find it.
    for (int id : kFonts) {
        auto** slot = static_cast<Lumo::Font**>(ResourceSlotTable[id]);
        mSavedFonts.emplace_back(slot, *slot);
        mFonts.push_back(std::make_unique<TestSupport::FixedWidthFont>(6, 10, 14));
        mFontIds.push_back(id);
        *slot = mFonts.back().get();
    }
    // Every resource whose name starts with SOUND_ gets its slot set to its own resource id, so
    // code reading a sound slot sees that sound's resource id.
    for (int id = 0; id < RESOURCE_TABLE_SIZE; ++id) {
        const char* name = ResourceNameTable[id];
        if (name == nullptr || std::strncmp(name, "SOUND_", 6) != 0)
            continue;
        auto* slot = static_cast<int32_t*>(ResourceSlotTable[id]);
        mSavedSounds.emplace_back(slot, *slot);
        *slot = id;
    }
}

// Members are destroyed after this body, so the slots are put back before the fonts they point at
// are freed.
ScopedScreenArt::~ScopedScreenArt() {
    for (auto& saved : mSavedFonts)
        *saved.first = saved.second;
    for (auto& saved : mSavedSounds)
        *saved.first = saved.second;
}

// Linear search in registration order; an id not in kFonts records a non-fatal failure and returns
// the first font so the test can go on.
TestSupport::FixedWidthFont& ScopedScreenArt::Font(int fontId) {
    for (size_t i = 0; i < mFontIds.size(); ++i) {
        if (mFontIds[i] == fontId)
            return *mFonts[i];
    }
    ADD_FAILURE() << "no test font for " << fontId;
    return *mFonts.front();
}

// Same lookup for pictures, with the same first-entry fallback on a miss.
ScopedPicture& ScopedScreenArt::Picture(int imageId) {
    for (size_t i = 0; i < mPictureIds.size(); ++i) {
        if (mPictureIds[i] == imageId)
            return *mPictures[i];
    }
    ADD_FAILURE() << "no test picture for " << imageId;
    return *mPictures.front();
}

// With an empty tree folder nothing is swapped and the destructor has nothing to undo.
ScopedRealArt::ScopedRealArt() {
    const std::string tree = DataSet::TreeFolder();
    if (tree.empty())
        return;
    std::ifstream table(DataPath("art/images.txt"));
    std::string line;
    while (std::getline(table, line)) {
        std::istringstream fields(line);
        std::string name;
        std::string file;
        int w = 0;
        int h = 0;
        int rows = 1;
        // Each line of images.txt holds whitespace-separated name, file, width, height and rows.
        fields >> name >> file >> w >> h >> rows;
        // Only names with the IMAGE_MAP_, IMAGE_LD_ or IMAGE_MODE_ prefix, plus IMAGE_PERFECT, are
        // loaded.
        const bool wanted = name.rfind("IMAGE_MAP_", 0) == 0 || name.rfind("IMAGE_LD_", 0) == 0 ||
                            name.rfind("IMAGE_MODE_", 0) == 0 || name == "IMAGE_PERFECT";
        if (!wanted)
            continue;
        // Names the resource table doesn't know are skipped silently, unlike a failed load, which
        // also records a test failure.
        const ResourceId id = FindResourceIdByName(name);
        if (id == RESOURCE_ID_NONE)
            continue;
        Lumo::ImageLoadRequest request(tree + "/" + file, false);
        Lumo::MemoryImage* image = Lumo::gApp->GetImage(request, true, false);
        EXPECT_NE(image, nullptr) << file;
        if (image == nullptr)
            continue;
        // The table's row count is written onto the image after loading.
        image->mRows = rows;
        mImages.emplace_back(image);
        auto** slot = static_cast<void**>(ResourceSlotTable[id]);
        mSaved.emplace_back(slot, *slot);
        *slot = static_cast<Lumo::Image*>(image);
    }
    for (int id : kFonts) {
        // Skips the first five characters of the resource name and lowercases the rest; e.g.
        // FONT_TINY would give fonts/tiny under the tree folder.
        std::string base = ResourceNameTable[id] + 5;
        for (char& c : base)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        auto* font = new Lumo::ImageFont(Lumo::gApp, tree + "/fonts/" + base, false);
        // A font that fails to load is still put in its slot; the failure is only recorded.
        EXPECT_TRUE(font->fontData->loaded) << base;
        mFonts.emplace_back(font);
        auto** slot = static_cast<void**>(ResourceSlotTable[id]);
        mSaved.emplace_back(slot, *slot);
        *slot = static_cast<Lumo::Font*>(font);
    }
}

// Restores in reverse so that, if a slot was saved twice, the value saved first, from before this
// object, ends up in place.
ScopedRealArt::~ScopedRealArt() {
    for (auto it = mSaved.rbegin(); it != mSaved.rend(); ++it)
        *it->first = it->second;
}

// Rebuilds the catalogue: stages 1 to 8 with ten levels each always, stages 10 and 11 with eight
// each when modes is set, stages 21 to 28 with ten each when expert is set. Index runs on across
// stages; with both flags stage 10 starts at 80, stage 11 at 88 and stage 21 at 96, while with
// expert alone stage 21 starts at 80.
void FillCatalogue(LevelParser& parser, bool expert, bool modes) {
    parser.levels.clear();
    parser.FirstLevelOfStage.clear();
    auto addStage = [&parser](int stage, int count) {
        parser.FirstLevelOfStage[stage] = static_cast<int>(parser.levels.size());
        for (int n = 1; n <= count; ++n) {
            LevelRecord level;
            level.Stage = stage;
            level.NumberInStage = n;
            level.Index = static_cast<int>(parser.levels.size());
            // Stage 10 is challenge, 11 relax, and every other stage, expert ones included, story.
            level.Mode = stage == 10 ? MODE_CHALLENGE : stage == 11 ? MODE_RELAX : MODE_STORY;
            parser.levels.push_back(level);
        }
    };
    for (int stage = 1; stage <= 8; ++stage)
        addStage(stage, 10);
    if (modes) {
        addStage(10, 8);
        addStage(11, 8);
    }
    if (expert) {
        for (int stage = 21; stage <= 28; ++stage)
            addStage(stage, 10);
    }
}

ScreenFixture::ScreenFixture(bool expert, bool modes) {
    // A game started earlier in this process may have left the localised captions on.
    LocalizeSwitch = false;
    Lumo::LumoAppBase& app = harness.App();
    // The app's existing sound manager is deleted and replaced by the recorder that TakeSounds
    // reads.
    delete app.mSoundManager;
    sounds = new TestSupport::RecordingSoundManager();
    app.mSoundManager = sounds;
    app.mHasFocus = true;
    app.mActive = true;
    FillCatalogue(parser, expert, modes);
    profile = new MervaleProfile();
    // The game keeps a pointer to this fixture's parser, so the fixture must outlive any use of
    // the game; SetGameApp comes after both pointers are set.
    game.parser = &parser;
    game.profile = profile;
    SetGameApp(&game);
}

ScreenFixture::~ScreenFixture() {
    // Unregisters the game first and clears LocalizeSwitch again so a later fixture starts without
    // localised captions.
    SetGameApp(nullptr);
    LocalizeSwitch = false;
}

// Each tick is one UpdateFrames call on the harness app.
void ScreenFixture::Ticks(int count) {
    for (int i = 0; i < count; ++i)
        harness.App().UpdateFrames();
}

void ScreenFixture::MoveTo(int x, int y) {
    harness.Submit(Lumo::EVENT_MOUSE_MOVE, 0, x, y);
    harness.Dispatch();
}

// Queues a press and a release at the same point and dispatches both together, so widgets see a
// whole click.
void ScreenFixture::Click(int x, int y, bool right) {
    harness.Submit(right ? Lumo::EVENT_RBUTTON_DOWN : Lumo::EVENT_LBUTTON_DOWN, 0, x, y);
    harness.Submit(right ? Lumo::EVENT_RBUTTON_UP : Lumo::EVENT_LBUTTON_UP, 0, x, y);
    harness.Dispatch();
}

// Returns only sounds played since the previous call, then moves the mark to the end; e.g. with
// five recorded and three taken, it returns the last two and sets the mark to five.
std::vector<int> ScreenFixture::TakeSounds() {
    std::vector<int> played(sounds->mPlayed.begin() + static_cast<std::ptrdiff_t>(mSoundsTaken), sounds->mPlayed.end());
    mSoundsTaken = sounds->mPlayed.size();
    return played;
}

} // namespace GameTest
