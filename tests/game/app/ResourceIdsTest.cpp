// The generated resource ids: numbering, kinds and groups against the game's group table, the name and slot
// tables, and the fetches by id.
#include "game/model/ResourceIds.h"
#include "game/app/ResourceBinding.h"

#include <cstdint>
#include <cstring>
#include <gtest/gtest.h>
#include <string>

using namespace Mervale;

namespace {

// The group table of the binding: name, first and last number, and how many images, sounds and fonts.
struct IdGroup {
    const char* name;
    int first;
    int last;
    // The three counts add up to last - first + 1, e.g. LoadingThread 400 + 41 + 11 = 452 = 475 -
    // 24 + 1; MainMenu2 is one short (14 for 495..509) because it holds the unnamed number 504.
    int images;
    int sounds;
    int fonts;
};

// Rows run in number order and join without gaps from 0 to 699, so the test below visits every id
// exactly once.
const IdGroup kIdGroups[] = {
    {"Init", 0, 6, 5, 2, 0},
    {"Wexal", 7, 10, 3, 1, 0},
    {"LoadingScreen", 11, 23, 13, 0, 0},
    {"LoadingThread", 24, 475, 400, 41, 11},
    {"MainMenu", 476, 494, 19, 0, 0},
    {"MainMenu2", 495, 509, 14, 0, 0},
    {"Help", 510, 518, 9, 0, 0},
    {"Mode", 519, 539, 21, 0, 0},
    {"Fame", 540, 567, 28, 0, 0},
    {"Story", 568, 600, 33, 0, 0},
    {"StoryEnd", 601, 609, 9, 0, 0},
    {"Trophy", 610, 625, 16, 0, 0},
    {"Touch", 626, 651, 13, 7, 6},
    {"Localization", 652, 684, 25, 0, 8},
    {"Fonts_eu", 685, 687, 0, 0, 3},
    {"Fonts_ru", 688, 690, 0, 0, 3},
    {"Fonts_ja", 691, 693, 0, 0, 3},
    {"Fonts_ko", 694, 696, 0, 0, 3},
    {"Fonts_zh", 697, 699, 0, 0, 3},
};

// Only the prefix's length is compared, so a name equal to the prefix also passes; name must not
// be null.
bool HasPrefix(const char* name, const char* prefix) {
    return std::strncmp(name, prefix, std::strlen(prefix)) == 0;
}

TEST(ResourceIdsTest, KindsPerGroupMatchTheGroupTable) {
    // Index 0 counts images, 1 sounds and 2 fonts over all groups.
    int total[3] = {0, 0, 0};
    for (const IdGroup& group : kIdGroups) {
        int images = 0, sounds = 0, fonts = 0;
        for (int id = group.first; id <= group.last; ++id) {
            // 504 has no name, so the non-null assertion below would end the test there.
            if (id == 504)
                continue;
            const char* name = ResourceNameTable[id];
            // ASSERT ends the whole test, not only this group, at the first id without a name.
            ASSERT_NE(name, nullptr) << id;
            // The bool from HasPrefix adds 0 or 1, and at most one of the three prefixes can
            // match.
            images += HasPrefix(name, "IMAGE_");
            sounds += HasPrefix(name, "SOUND_");
            fonts += HasPrefix(name, "FONT_");
        }
        EXPECT_EQ(images, group.images) << group.name;
        EXPECT_EQ(sounds, group.sounds) << group.name;
        EXPECT_EQ(fonts, group.fonts) << group.name;
        total[0] += images;
        total[1] += sounds;
        total[2] += fonts;
    }
    // 608 + 51 + 40 = 699: every number below 700 except 504 is counted as exactly one kind.
    EXPECT_EQ(total[0], 608);
    EXPECT_EQ(total[1], 51);
    EXPECT_EQ(total[2], 40);
}

TEST(ResourceIdsTest, NumbersNamesAndTheGap) {
    // RESOURCE_ID_NONE equals the table size, so it is one past the last id and fails any bounds
    // check on the tables.
    EXPECT_EQ(RESOURCE_ID_NONE, 700);
    EXPECT_EQ(RESOURCE_TABLE_SIZE, 700);
    EXPECT_EQ(ResourceNameTable[504], nullptr);
    EXPECT_EQ(ResourceSlotTable[504], nullptr);

    // Ids the game computes from a base, and the two names spelt as the code spells them.
    const struct {
        ResourceId id;
        const char* name;
    } kNamed[] = {
        {IMAGE_CURSOR_DRAGGING_ID, "IMAGE_CURSOR_DRAGGING"},
        {IMAGE_CURSOR_HAND_ID, "IMAGE_CURSOR_HAND"},
        {FONT_MEDIUM_ID, "FONT_MEDIUM"},
        {SOUND_ZAPPY1_ID, "SOUND_ZAPPY1"},
        {SOUND_ASSEMBLYBOT_FLY_CD1_ID, "SOUND_ASSEMBLYBOT_FLY_CD1"},
        {IMAGE_SPLOOGE_KETCHUP_ID, "IMAGE_SPLOOGE_KETCHUP"},
        {IMAGE_CUSTOMER_RED_ID, "IMAGE_CUSTOMER_RED"},
        {IMAGE_HOTFUDGE_PLAFORM_SHADOW_ID, "IMAGE_HOTFUDGE_PLAFORM_SHADOW"},
        {IMAGE_BOTTOMBUN_ID, "IMAGE_BOTTOMBUN"},
        {IMAGE_CURLUFRIES_LG_ID, "IMAGE_CURLUFRIES_LG"},
        {IMAGE_MM2_HD_ON_ID, "IMAGE_MM2_HD_ON"},
        {IMAGE_MM2_RELAX_ID, "IMAGE_MM2_RELAX"},
        {IMAGE_HELP_PAGE1_ID, "IMAGE_HELP_PAGE1"},
        {IMAGE_GREEN_RIBBON_NOTEXT_ID, "IMAGE_GREEN_RIBBON_NOTEXT"},
        {FONT_RU_ARIAL_MEDIUM_ID, "FONT_RU_ARIAL_MEDIUM"},
        {FONT_ZH_ARIAL_HUGE_ID, "FONT_ZH_ARIAL_HUGE"},
    };
    // Paired with kNamed by position, so both lists must keep the same order and length (16); the
    // loop is bounded by kNamed alone.
    const int kNumbers[] = {0, 1, 24, 36, 66, 180, 218, 128, 361, 415, 503, 505, 510, 660, 688, 699};
    for (size_t i = 0; i < sizeof(kNamed) / sizeof(kNamed[0]); ++i) {
        EXPECT_EQ(kNamed[i].id, kNumbers[i]) << kNamed[i].name;
        EXPECT_STREQ(ResourceNameTable[kNamed[i].id], kNamed[i].name);
    }

    // Every name is unique and carries a kind prefix.
    for (int a = 0; a < RESOURCE_TABLE_SIZE; ++a) {
        if (a == 504)
            continue;
        const char* name = ResourceNameTable[a];
        EXPECT_TRUE(HasPrefix(name, "IMAGE_") || HasPrefix(name, "SOUND_") || HasPrefix(name, "FONT_")) << name;
        for (int b = a + 1; b < RESOURCE_TABLE_SIZE; ++b) {
            // b may reach 504, whose null name is skipped.
            if (ResourceNameTable[b]) {
                EXPECT_STRNE(name, ResourceNameTable[b]);
            }
        }
    }
}

TEST(ResourceIdsTest, SlotsAreTheTypedGlobals) {
    EXPECT_EQ(ResourceSlotTable[IMAGE_CURSOR_HAND_ID], static_cast<void*>(&IMAGE_CURSOR_HAND));
    EXPECT_EQ(ResourceSlotTable[SOUND_BUTTON_CLICK_ID], static_cast<void*>(&SOUND_BUTTON_CLICK));
    EXPECT_EQ(ResourceSlotTable[FONT_ZH_ARIAL_HUGE_ID], static_cast<void*>(&FONT_ZH_ARIAL_HUGE));
    for (int a = 0; a < RESOURCE_TABLE_SIZE; ++a) {
        for (int b = a + 1; b < RESOURCE_TABLE_SIZE; ++b) {
            // A null slot is not required to differ from the others; only real globals must have
            // distinct addresses.
            if (ResourceSlotTable[a]) {
                EXPECT_NE(ResourceSlotTable[a], ResourceSlotTable[b]) << a << " " << b;
            }
        }
    }
}

// Holds only if no earlier test in the process left a global set; the tests below set some and end
// by unbinding.
TEST(ResourceIdsTest, GlobalsStartAtZero) {
    for (ResourceId id = 0; id < RESOURCE_TABLE_SIZE; ++id) {
        EXPECT_EQ(FetchImageById(id), nullptr) << id;
        EXPECT_EQ(FetchFontById(id), nullptr) << id;
        EXPECT_EQ(FetchSoundById(id), 0) << id;
    }
}

TEST(ResourceIdsTest, FetchesReadWhatTheGlobalHolds) {
    // The fetches only read the globals, so any address stands in for a loaded picture or font.
    auto* picture = reinterpret_cast<Lumo::Image*>(static_cast<uintptr_t>(0x1000));
    auto* font = reinterpret_cast<Lumo::Font*>(static_cast<uintptr_t>(0x2000));
    IMAGE_BOTTOMBUN = picture;
    FONT_TITLE = font;
    SOUND_GOAL = 17;
    EXPECT_EQ(FetchImageById(IMAGE_BOTTOMBUN_ID), picture);
    // 361 is IMAGE_BOTTOMBUN_ID, as checked in NumbersNamesAndTheGap, so a plain number reaches
    // the same global.
    EXPECT_EQ(FetchImageById(361), picture);
    EXPECT_EQ(FetchFontById(FONT_TITLE_ID), font);
    EXPECT_EQ(FetchSoundById(SOUND_GOAL_ID), 17);
    // Clearing the global empties the fetch too, so each fetch reads the global anew.
    IMAGE_BOTTOMBUN = nullptr;
    EXPECT_EQ(FetchImageById(IMAGE_BOTTOMBUN_ID), nullptr);
    UnbindResources();
}

TEST(ResourceIdsTest, FetchesOutsideTheTableOrOfAnotherKindGiveNothing) {
    // Globals set to nonzero values, so a fetch that read them for an out-of-range or mismatched
    // id would show it.
    IMAGE_CURSOR_DRAGGING = reinterpret_cast<Lumo::Image*>(static_cast<uintptr_t>(0x1000));
    FONT_MEDIUM = reinterpret_cast<Lumo::Font*>(static_cast<uintptr_t>(0x2000));
    SOUND_BUTTON_CLICK = 5;
    // 504 is the gap and 700 the first number past the table; the others probe the lower bound and
    // the int extremes.
    const ResourceId kOutside[] = {-1, -700, 504, 700, 701, INT32_MIN, INT32_MAX};
    for (ResourceId id : kOutside) {
        EXPECT_EQ(FetchImageById(id), nullptr) << id;
        EXPECT_EQ(FetchFontById(id), nullptr) << id;
        EXPECT_EQ(FetchSoundById(id), 0) << id;
    }
    // A sound global is four bytes: read as a picture pointer it would be read past its end.
    EXPECT_EQ(FetchImageById(SOUND_BUTTON_CLICK_ID), nullptr);
    // Each id here belongs to another kind, so the fetch must give the empty value instead of
    // reading that global as its own type.
    EXPECT_EQ(FetchFontById(IMAGE_CURSOR_DRAGGING_ID), nullptr);
    EXPECT_EQ(FetchSoundById(FONT_MEDIUM_ID), 0);
    EXPECT_EQ(FetchImageById(FONT_MEDIUM_ID), nullptr);
    UnbindResources();
}

} // namespace
