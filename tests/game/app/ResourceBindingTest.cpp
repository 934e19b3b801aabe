// The binding of the resource ids group by group against the built data set (every group loads and its binder
// sets every global), the binders' failures, and the lookups by name, by number and by held value.
#include "game/app/ResourceBinding.h"
#include "game/app/ResourceRebind.h"
#include "game/model/ResourceIds.h"
#include "game/model/ResourceLookups.h"

#include "MountedArchive.h"
#include "TestPlatform.h"
#include "app/LumoAppBase.h"
#include "audio/backend/AudioDevice.h"
#include "audio/backend/MixerSoundManager.h"
#include "base/Paths.h"
#include "graphics/Image.h"
#include "graphics/MemoryImage.h"
#include "resources/ResourceManager.h"

#include <algorithm>
#include <cstring>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

using namespace Mervale;
using Lumo::ResourceManager;

namespace {

struct GroupRow {
    const char* name;
    int first;
    int last;
};

const GroupRow kGroups[] = {
    {"Init", 0, 6},         {"Wexal", 7, 10},           {"LoadingScreen", 11, 23}, {"LoadingThread", 24, 475},
    {"MainMenu", 476, 494}, {"MainMenu2", 495, 509},    {"Help", 510, 518},        {"Mode", 519, 539},
    {"Fame", 540, 567},     {"Story", 568, 600},        {"StoryEnd", 601, 609},    {"Trophy", 610, 625},
    {"Touch", 626, 651},    {"Localization", 652, 684}, {"Fonts_eu", 685, 687},    {"Fonts_ru", 688, 690},
    {"Fonts_ja", 691, 693}, {"Fonts_ko", 694, 696},     {"Fonts_zh", 697, 699},
};

void PrintTo(const GroupRow& row, std::ostream* out) {
    *out << row.name;
}

bool IsKind(ResourceId id, const char* prefix) {
    return ResourceNameTable[id] != nullptr && std::strncmp(ResourceNameTable[id], prefix, std::strlen(prefix)) == 0;
}

// What the global of an id holds, as one number (pointers and sound ids alike).
intptr_t Held(ResourceId id) {
    if (IsKind(id, "IMAGE_"))
        return reinterpret_cast<intptr_t>(*FetchImageSlotById(id));
    if (IsKind(id, "FONT_"))
        return reinterpret_cast<intptr_t>(*FetchFontSlotById(id));
    return *FetchSoundSlotById(id);
}

// Every global back to zero, as at start.
void ClearGlobals() {
    for (ResourceId id = 0; id < RESOURCE_TABLE_SIZE; ++id) {
        if (Lumo::Image** image = FetchImageSlotById(id))
            *image = nullptr;
        else if (Lumo::Font** font = FetchFontSlotById(id))
            *font = nullptr;
        else if (int32_t* sound = FetchSoundSlotById(id))
            *sound = 0;
    }
}

// The game's data set mounted as the game mounts it, an application with a sound manager that really loads
// sounds, and the manifest parsed.
class BindingTest : public ::testing::Test {
protected:
    void SetUp() override {
        REQUIRE_DATA_SET();
        ClearGlobals();
        ReverseIdMapStale = false;
        Lumo::SetManualAudioOutput(true);
        mArchive = std::make_unique<DataSet::MountedArchive>();
        ASSERT_TRUE(mArchive->Mounted());
        Lumo::SetCacheFolder(mArchive->Folder() + "/cached/");
        mApp = std::make_unique<Lumo::LumoAppBase>();
        TestSupport::TestEnvironment::PlatformOf(*mApp)->mSoundToMake = new Lumo::MixerSoundManager(mApp.get());
        mApp->Init();
        ASSERT_TRUE(Resources()->ParseResourcesFile("properties/resources.xml")) << Error();
    }
    void TearDown() override {
        mApp.reset();
        mArchive.reset();
        Lumo::SetManualAudioOutput(false);
        ClearGlobals();
    }
    ResourceManager* Resources() { return mApp->mResourceManager; }
    std::string Error() { return Resources()->GetErrorText().ToStdString(); }
    // Loads the first count resources of the group in declaration order.
    void LoadFirst(const std::string& group, int count) {
        Resources()->StartLoadResources(group);
        for (int i = 0; i < count; ++i)
            ASSERT_TRUE(Resources()->LoadNextResource()) << Error();
    }

    TestSupport::TestEnvironment mEnv;
    TestSupport::ManualClock mClock;
    std::unique_ptr<DataSet::MountedArchive> mArchive;
    std::unique_ptr<Lumo::LumoAppBase> mApp;
};

class GroupBinding : public BindingTest, public testing::WithParamInterface<GroupRow> {};

TEST_P(GroupBinding, TheLoadedGroupBindsEveryIdAndNothingElse) {
    const GroupRow& group = GetParam();
    ASSERT_TRUE(Resources()->LoadResources(group.name)) << Error();
    ASSERT_TRUE(BindResourceGroup(Resources(), group.name)) << Error();
    EXPECT_TRUE(ReverseIdMapStale);
    for (ResourceId id = 0; id < RESOURCE_TABLE_SIZE; ++id) {
        if (ResourceNameTable[id] == nullptr)
            continue;
        SCOPED_TRACE(ResourceNameTable[id]);
        const bool inGroup = id >= group.first && id <= group.last;
        if (!inGroup) {
            EXPECT_EQ(Held(id), 0);
        } else if (IsKind(id, "IMAGE_")) {
            Lumo::Image* image = *FetchImageSlotById(id);
            ASSERT_NE(image, nullptr);
            EXPECT_EQ(image, Resources()->GetImageIfLoaded(ResourceNameTable[id]).GetImage());
            EXPECT_GT(image->GetWidth(), 0);
        } else if (IsKind(id, "FONT_")) {
            EXPECT_NE(*FetchFontSlotById(id), nullptr);
            EXPECT_EQ(*FetchFontSlotById(id), Resources()->GetFontIfLoaded(ResourceNameTable[id]));
        } else {
            EXPECT_GE(*FetchSoundSlotById(id), 0);
            EXPECT_EQ(*FetchSoundSlotById(id), Resources()->GetSoundIfLoaded(ResourceNameTable[id]));
        }
    }
    // Binding again stores the same again.
    std::vector<intptr_t> first;
    for (ResourceId id = group.first; id <= group.last; ++id)
        first.push_back(ResourceNameTable[id] ? Held(id) : 0);
    ASSERT_TRUE(BindResourceGroup(Resources(), group.name));
    for (ResourceId id = group.first; id <= group.last; ++id)
        EXPECT_EQ(ResourceNameTable[id] ? Held(id) : 0, first[size_t(id - group.first)]) << id;
}

INSTANTIATE_TEST_SUITE_P(AllGroups, GroupBinding, testing::ValuesIn(kGroups),
                         [](const testing::TestParamInfo<GroupRow>& row) {
                             std::string name = row.param.name;
                             name.erase(std::remove(name.begin(), name.end(), '_'), name.end());
                             return name;
                         });

TEST_F(BindingTest, ABinderStopsAtTheFirstMissingIdInNameOrder) {
    struct Case {
        const char* group;
        int loadFirst; // resources loaded in declaration order; -1 the whole group
        const char* error;
        std::vector<const char*> stored;
        std::vector<const char*> notStored;
    };
    const Case cases[] = {
        // Not loaded at all: the first id by name fails and nothing is stored.
        {"Fame", 0, "Image resource not found: IMAGE_FAME_BACKGROUND", {}, {"IMAGE_FAME_BACKGROUND"}},
        // Declared WEXAL, GAMES, PERSON, BOING; fetched GAMES, PERSON, WEXAL, BOING: with the first two loaded,
        // GAMES is stored and the loaded WEXAL is not reached.
        {"Wexal",
         2,
         "Image resource not found: IMAGE_LOADING_WEXAL_PERSON",
         {"IMAGE_LOADING_WEXAL_GAMES"},
         {"IMAGE_LOADING_WEXAL_WEXAL", "IMAGE_LOADING_WEXAL_PERSON", "SOUND_WEXAL_BOING"}},
        // The fonts sort first in the loading thread's group although its first three are not those.
        {"LoadingThread", 3, "Font resource not found: FONT_CHECKNUM", {}, {"FONT_MEDIUM", "FONT_LABEL"}},
        {"Wexal",
         3,
         "Sound resource not found: SOUND_WEXAL_BOING",
         {"IMAGE_LOADING_WEXAL_GAMES", "IMAGE_LOADING_WEXAL_PERSON", "IMAGE_LOADING_WEXAL_WEXAL"},
         {"SOUND_WEXAL_BOING"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.group) + " " + std::to_string(c.loadFirst));
        Resources()->DeleteResources("");
        ClearGlobals();
        ReverseIdMapStale = false;
        LoadFirst(c.group, c.loadFirst);
        EXPECT_FALSE(BindResourceGroup(Resources(), c.group));
        EXPECT_EQ(Error(), c.error);
        EXPECT_TRUE(Resources()->HadError());
        EXPECT_TRUE(ReverseIdMapStale) << "stays set after a failed binder";
        for (const char* name : c.stored)
            EXPECT_NE(Held(FindResourceIdByName(name)), 0) << name;
        for (const char* name : c.notStored)
            EXPECT_EQ(Held(FindResourceIdByName(name)), 0) << name;
    }
}

TEST_F(BindingTest, OnlyTheExactGroupNamePicksABinder) {
    ASSERT_TRUE(Resources()->LoadResources("Trophy")) << Error();
    for (const char* name : {"trophy", "Trophy ", "", "TROPHY", "Trophy\n"}) {
        SCOPED_TRACE(std::string("[") + name + "]");
        EXPECT_FALSE(BindResourceGroup(Resources(), name));
        EXPECT_FALSE(ReverseIdMapStale);
        for (ResourceId id = 610; id <= 625; ++id)
            EXPECT_EQ(Held(id), 0) << ResourceNameTable[id];
    }
    EXPECT_TRUE(BindResourceGroup(Resources(), "Trophy"));
    EXPECT_NE(IMAGE_TROPHY_TROPHY1, nullptr);
}

TEST_F(BindingTest, LookupsByNameAndNumber) {
    const std::pair<const char*, ResourceId> names[] = {
        {"IMAGE_CURSOR_HAND", 1},
        {"image_cursor_hand", RESOURCE_ID_NONE},
        {"", RESOURCE_ID_NONE},
        {"FONT_ZH_ARIAL_HUGE", 699},
        {"IMAGE_BOTTOMBUN", 361},
        {"SOUND_ZAPPY1", 36},
        {"IMAGE_CURSOR_HAND ", RESOURCE_ID_NONE},
    };
    for (const auto& n : names)
        EXPECT_EQ(FindResourceIdByName(n.first), n.second) << n.first;
    const std::pair<ResourceId, const char*> numbers[] = {
        {699, "FONT_ZH_ARIAL_HUGE"}, {0, "IMAGE_CURSOR_DRAGGING"}, {504, ""}, {700, ""}, {-1, ""}, {100000, ""},
    };
    for (const auto& n : numbers)
        EXPECT_EQ(FindResourceNameById(n.first), n.second) << n.first;
}

TEST_F(BindingTest, TheReverseLookupFollowsTheBinders) {
    // Before any binder has run the map is empty, even for values globals hold.
    Lumo::MemoryImage held;
    IMAGE_CURSOR_HAND = &held;
    EXPECT_EQ(FindIdOfImage(&held), RESOURCE_ID_NONE);
    EXPECT_EQ(FindIdOfImage(nullptr), RESOURCE_ID_NONE);
    IMAGE_CURSOR_HAND = nullptr;

    ASSERT_TRUE(Resources()->LoadResources("Init")) << Error();
    ASSERT_TRUE(BindResourceGroup(Resources(), "Init"));
    EXPECT_EQ(FindIdOfImage(IMAGE_CURSOR_TEXT), IMAGE_CURSOR_TEXT_ID);
    EXPECT_EQ(FindIdOfSound(SOUND_RIGHTCLICK_COMPLETE), SOUND_RIGHTCLICK_COMPLETE_ID);
    EXPECT_FALSE(ReverseIdMapStale);
    // Null pointers and sound id 0 are one key: the highest id still holding zero wins.
    EXPECT_EQ(FindIdOfImage(nullptr), 699);
    EXPECT_EQ(FindIdOfSound(0), 699);
    EXPECT_EQ(FindIdOfFont(nullptr), 699);

    // A value stored by other means is found only after a binder ran again.
    IMAGE_BOTTOMBUN = &held;
    EXPECT_EQ(FindIdOfImage(&held), RESOURCE_ID_NONE);
    ASSERT_TRUE(BindResourceGroup(Resources(), "Init"));
    EXPECT_EQ(FindIdOfImage(&held), IMAGE_BOTTOMBUN_ID);
    IMAGE_BOTTOMBUN = nullptr;
}

TEST_F(BindingTest, LoadingAndReplacingOneImageById) {
    // An image of a group never loaded is loaded alone.
    Lumo::Image* page = LoadImageById(Resources(), IMAGE_HELP_PAGE1_ID);
    ASSERT_NE(page, nullptr) << Error();
    EXPECT_EQ(FetchImageById(IMAGE_HELP_PAGE1_ID), page);
    EXPECT_EQ(IMAGE_HELP_PAGE1, page);
    EXPECT_EQ(FetchImageById(IMAGE_HELP_PAGE1_ID + 1), nullptr);

    // Numbers that are no image id give null and store nothing.
    IMAGE_CURSOR_DRAGGING = page;
    for (ResourceId id : {504, 700, -1, 100000, int(SOUND_BUTTON_CLICK_ID), int(FONT_MEDIUM_ID)}) {
        EXPECT_EQ(LoadImageById(Resources(), id), nullptr) << id;
        EXPECT_EQ(FetchImageSlotById(id), nullptr) << id;
        ReplaceImageById(Resources(), id, page);
    }
    EXPECT_EQ(FetchFontSlotById(IMAGE_CURSOR_HAND_ID), nullptr);
    EXPECT_EQ(FetchSoundSlotById(FONT_MEDIUM_ID), nullptr);
    EXPECT_EQ(IMAGE_CURSOR_DRAGGING, page) << "the last image global before the gap is untouched";
    EXPECT_EQ(FONT_MEDIUM, nullptr);
    EXPECT_EQ(SOUND_BUTTON_CLICK, 0);

    // A replaced image goes into the record and the global.
    auto* replacement = new Lumo::MemoryImage();
    replacement->Create(3, 4);
    ReplaceImageById(Resources(), IMAGE_HELP_PAGE2_ID, replacement);
    EXPECT_EQ(IMAGE_HELP_PAGE2, replacement);
    EXPECT_EQ(Resources()->GetImageIfLoaded("IMAGE_HELP_PAGE2").GetImage(), replacement);
}

TEST_F(BindingTest, RebindingStoresWhatTheRecordsHoldForTheReloadableOrForAll) {
    // A manifest of its own beside the archive: two pictures and a sound, one picture and the sound reloadable.
    TestUtil::WriteFileText(mArchive->Folder() + "/properties/rebind.xml",
                            "<ResourceManifest>\n"
                            "  <Resources id=\"Init\">\n"
                            "    <SetDefaults path=\"images/init\" idprefix=\"IMAGE_\"/>\n"
                            "    <Image id=\"CURSOR_HAND\" path=\"cursor_hand\" reload=\"true\"/>\n"
                            "    <Image id=\"CURSOR_TEXT\" path=\"cursor_text\"/>\n"
                            "    <SetDefaults path=\"sounds\" idprefix=\"SOUND_\"/>\n"
                            "    <Sound id=\"BUTTON_CLICK\" path=\"button_click\" reload=\"true\"/>\n"
                            "  </Resources>\n"
                            "</ResourceManifest>\n");
    mApp = std::make_unique<Lumo::LumoAppBase>();
    mApp->Init();
    ASSERT_TRUE(Resources()->ParseResourcesFile("properties/rebind.xml")) << Error();
    Lumo::MemoryImage sentinel;
    IMAGE_CURSOR_HAND = &sentinel;
    IMAGE_CURSOR_TEXT = &sentinel;
    SOUND_BUTTON_CLICK = 77;
    // Nothing loaded: the reloadable records give what they hold (no picture, sound id -1), the others nothing.
    ASSERT_TRUE(RebindAllResources(Resources(), false));
    EXPECT_EQ(IMAGE_CURSOR_HAND, nullptr);
    EXPECT_EQ(SOUND_BUTTON_CLICK, -1);
    EXPECT_EQ(IMAGE_CURSOR_TEXT, &sentinel);
    EXPECT_FALSE(ReverseIdMapStale) << "only the group binders mark the reverse map";

    ASSERT_TRUE(Resources()->LoadResources("Init")) << Error();
    ASSERT_TRUE(RebindAllResources(Resources(), false));
    ASSERT_NE(IMAGE_CURSOR_HAND, nullptr);
    EXPECT_EQ(IMAGE_CURSOR_HAND, Resources()->GetImageIfLoaded("IMAGE_CURSOR_HAND").GetImage());
    EXPECT_EQ(IMAGE_CURSOR_TEXT, &sentinel);
    ASSERT_TRUE(RebindAllResources(Resources(), true));
    EXPECT_EQ(IMAGE_CURSOR_TEXT, Resources()->GetImageIfLoaded("IMAGE_CURSOR_TEXT").GetImage());
    EXPECT_NE(IMAGE_CURSOR_TEXT, nullptr);
}

} // namespace
