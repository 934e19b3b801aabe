// The story's page table, set by set and chapter by chapter.
#include "game/screens/StoryScripts.h"

#include "game/model/GameIds.h"
#include <algorithm>

namespace Mervale {

namespace {

// A picture page with a caption.
StoryPageScript Caption(ResourceId picture, int caption) {
    // Box id stays 0, so the page has no bubble; every other field keeps its default, so the
    // dialog's earlier values stand.
    StoryPageScript page;
    page.picture = picture;
    page.caption = caption;
    return page;
}

// A picture page with a speech bubble.
StoryPageScript Bubble(ResourceId picture, int id, int tail, int tail2 = 0, int tail3 = 0) {
    // The braces fill StoryBoxScript in field order (id, tail, tail2, tail3). For example, (-1,
    // -5) gives a pointer on the left and moves the text down 5 pixels, and (0, -397) gives a
    // pointer below the middle plus one above the box at x 397.
    StoryPageScript page;
    page.picture = picture;
    page.box = {id, tail, tail2, tail3};
    return page;
}

// An ending-scene page with a bubble, and the alien that talks for that many updates (speaker -1: nobody).
StoryPageScript Scene(int id, int tail, int speaker = -1, int speakTicks = 0, int tail2 = 0, int tail3 = 0) {
    // The tail values come after speaker and speakTicks here, unlike in Bubble. The picture stays
    // RESOURCE_ID_NONE because a scene page draws the aliens. In Scene(id, 90, 3, 100, 222, 364),
    // tail 90 is not negative and tail2 222 is not negative, so three pointers hang below the box
    // while all three aliens talk for 100 updates.
    StoryPageScript page;
    page.scene = true;
    page.box = {id, tail, tail2, tail3};
    page.speaker = speaker;
    page.speakTicks = speakTicks;
    return page;
}

// Only the first pages of kExpert0 and kExpert7 set this.
StoryPageScript BindingEnding(StoryPageScript page) {
    page.bindEndingImages = true;
    return page;
}

// kStory5 shows one picture twice, first with mode 1 and then with mode 2; kExpert5 uses mode 3 on
// both of its pages.
StoryPageScript WithBoat(StoryPageScript page, int mode) {
    page.boatMode = mode;
    return page;
}

// Only the ninth page (index 8) of kStory8 uses this.
StoryPageScript WithFlash(StoryPageScript page) {
    page.startFlash = true;
    return page;
}

// The default box has id 0, which leaves the robot without a bubble. A start x of 0 reads as no
// flight, so no flight can begin at x 0.
StoryPageScript WithRobot(StoryPageScript page, float x0, float y0, float x1, float y1, StoryBoxScript box = {}) {
    page.robotStartX = x0;
    page.robotStartY = y0;
    page.robotEndX = x1;
    page.robotEndY = y1;
    page.robotBox = box;
    return page;
}

// A picture page that shows only the robot.
StoryPageScript Picture(ResourceId picture) {
    // Caption and box stay 0, so the only thing drawn over the picture is whatever the page's
    // robot flight adds.
    StoryPageScript page;
    page.picture = picture;
    return page;
}

// Story set.

const StoryPageScript kStory0[] = {
    Caption(IMAGE_STORY_BLUEPRINTS_ID, STR_STORY_PROLOGUE_1),
    [] {
        // The only page here that has both a caption and a bubble; the caption is added first, and
        // tail -1 puts the bubble's pointer on the left.
        StoryPageScript page = Caption(IMAGE_STORY_WORKSHOP_ID, STR_STORY_PROLOGUE_2);
        page.box = {STR_STORY_PROLOGUE_3, -1, 0, 0};
        return page;
    }(),
    Caption(IMAGE_STORY_DINER_ID, STR_STORY_PROLOGUE_4),
    Bubble(IMAGE_STORY_WORKSHOP_ID, STR_STORY_PROLOGUE_5, -1, -5),
};

// Page 3 uses tail -2, which puts pointers on both the left and the right and moves the text down
// 5 pixels.
const StoryPageScript kStory1[] = {
    Caption(IMAGE_STORY_DINER_ID, STR_STORY_AFTER_DINER_1),
    Bubble(IMAGE_STORY_ASSEMBLYROBOT_BABY_ID, STR_STORY_AFTER_DINER_2, -10),
    Bubble(IMAGE_STORY_TWO_ASSEMBLYROBOTS_ID, STR_STORY_AFTER_DINER_3, -10),
    Bubble(IMAGE_STORY_TWO_ASSEMBLYROBOTS_ID, STR_STORY_AFTER_DINER_4, -2, -5),
    Caption(IMAGE_STORY_SALOON_ID, STR_STORY_AFTER_DINER_5),
};

const StoryPageScript kStory2[] = {
    Caption(IMAGE_STORY_SALOON_ID, STR_STORY_AFTER_SALOON_1),
    Caption(IMAGE_STORY_FISHANDTULIPS_ID, STR_STORY_AFTER_SALOON_2),
    Caption(IMAGE_STORY_CITY_ID, STR_STORY_AFTER_SALOON_3),
};

// Pages 3 and 4 share the same picture: the robot flies from x 500 to 400 at y 60 and, once it
// arrives, shows its bubble with the pointer on the right. It then flies back from 400 to 500 with
// no bubble of its own while the page's bubble is shown.
const StoryPageScript kStory3[] = {
    Caption(IMAGE_STORY_CITY_ID, STR_STORY_AFTER_CITY_CAFE_1),
    Bubble(IMAGE_STORY_CITYINTERIOR_ID, STR_STORY_AFTER_CITY_CAFE_2, -10, -5),
    Bubble(IMAGE_STORY_CITYINTERIOR_ID, STR_STORY_AFTER_CITY_CAFE_3, -10),
    WithRobot(Picture(IMAGE_STORY_CITYINTERIOR_ID), 500, 60, 400, 60, {STR_STORY_AFTER_CITY_CAFE_4, -3, -5, 0}),
    WithRobot(Bubble(IMAGE_STORY_CITYINTERIOR_ID, STR_STORY_AFTER_CITY_CAFE_5, -10), 400, 60, 500, 60),
    Caption(IMAGE_STORY_BOARDWALK_ID, STR_STORY_AFTER_CITY_CAFE_6),
};

const StoryPageScript kStory4[] = {
    Caption(IMAGE_STORY_BOARDWALK_ID, STR_STORY_AFTER_BOARDWALK_1),
    Bubble(IMAGE_STORY_DARTBOARD_ID, STR_STORY_AFTER_BOARDWALK_2, -10, -5),
    Bubble(IMAGE_STORY_DARTBOARD_ID, STR_STORY_AFTER_BOARDWALK_3, -10),
    Caption(IMAGE_STORY_SPORTSBAR_ID, STR_STORY_AFTER_BOARDWALK_4),
};

// Pages 2 and 3 show the same picture, first with the boat standing and then with it sailing.
const StoryPageScript kStory5[] = {
    Caption(IMAGE_STORY_SPORTSBAR_ID, STR_STORY_AFTER_SPORTS_BAR_1),
    Caption(IMAGE_STORY_SPORTSBAR_ID, STR_STORY_AFTER_SPORTS_BAR_2),
    WithBoat(Caption(IMAGE_STORY_CRUISE_WATER_ID, STR_STORY_AFTER_SPORTS_BAR_3), 1),
    WithBoat(Caption(IMAGE_STORY_CRUISE_WATER_ID, STR_STORY_AFTER_SPORTS_BAR_4), 2),
    Caption(IMAGE_STORY_BEACH_ID, STR_STORY_AFTER_SPORTS_BAR_5),
};

// With tail -10 there is no pointer, and tail2 -3 moves the text down 3 pixels.
const StoryPageScript kStory6[] = {
    Caption(IMAGE_STORY_BEACH_ID, STR_STORY_AFTER_BEACH_HUT_1),
    Caption(IMAGE_STORY_BEACH_ID, STR_STORY_AFTER_BEACH_HUT_2),
    Bubble(IMAGE_STORY_SUMOSHIP_ID, STR_STORY_AFTER_BEACH_HUT_3, -10, -3),
    Bubble(IMAGE_STORY_SUMOSHIP_ID, STR_STORY_AFTER_BEACH_HUT_4, -10, -3),
    Caption(IMAGE_STORY_JAPAN_ID, STR_STORY_AFTER_BEACH_HUT_5),
    Caption(IMAGE_STORY_JAPAN_ID, STR_STORY_AFTER_BEACH_HUT_6),
};

const StoryPageScript kStory7[] = {
    Caption(IMAGE_STORY_JAPAN_ID, STR_STORY_AFTER_PAGODA_1),
    Caption(IMAGE_STORY_JAPAN_ID, STR_STORY_AFTER_PAGODA_2),
    Bubble(IMAGE_STORY_COORDINATES_ID, STR_STORY_AFTER_PAGODA_3, -10, -3),
    Bubble(IMAGE_STORY_COORDINATES_ID, STR_STORY_AFTER_PAGODA_4, -10, -5),
    Bubble(IMAGE_STORY_COORDINATES_ID, STR_STORY_AFTER_PAGODA_5, -1, -5),
    Bubble(IMAGE_STORY_COORDINATES_ID, STR_STORY_AFTER_PAGODA_6, -10, -3),
    Caption(IMAGE_STORY_SPACESHIP_ID, STR_STORY_AFTER_PAGODA_7),
};

// The pointers 90, 222 and 364 point at the left, centre and right alien.
const StoryPageScript kStory8[] = {
    Scene(STR_STORY_ENDING_1, 90, 0, 150),
    Scene(STR_STORY_ENDING_2, 364, 2, 400),
    Scene(STR_STORY_ENDING_3, 222, 1, 400),
    Scene(STR_STORY_ENDING_4, 364, 2, 500),
    Scene(STR_STORY_ENDING_5, 90, 0, 200),
    Scene(STR_STORY_ENDING_6, 222, 1, 300),
    Scene(STR_STORY_ENDING_7, 222, 1, 600),
    Scene(STR_STORY_ENDING_8, 90, 0, 120),
    WithFlash(Scene(STR_STORY_ENDING_9, 222, 1, 600)),
    Scene(STR_STORY_ENDING_10, 90, 0, 400),
    Scene(STR_STORY_ENDING_11, 90, 3, 100, 222, 364),
};

// Expert set.

const StoryPageScript kExpert0[] = {
    BindingEnding(Scene(STR_STORY_EXPERT_PROLOGUE_1, -10)),
    Scene(STR_STORY_EXPERT_PROLOGUE_2, 90, 0, 200),
    Scene(STR_STORY_EXPERT_PROLOGUE_3, 222, 1, 400),
    Scene(STR_STORY_EXPERT_PROLOGUE_4, 364, 2, 400),
    Scene(STR_STORY_EXPERT_PROLOGUE_5, -10),
    Caption(IMAGE_STORY_DINER_ID, STR_STORY_EXPERT_PROLOGUE_6),
    Bubble(IMAGE_STORY_EXPERT_DINER_ID, STR_STORY_EXPERT_PROLOGUE_7, -10),
    Bubble(IMAGE_STORY_EXPERT_DINER_ID, STR_STORY_EXPERT_PROLOGUE_8, 0, -397),
    Bubble(IMAGE_STORY_EXPERT_DINER_ID, STR_STORY_EXPERT_PROLOGUE_9, -10),
};

const StoryPageScript kExpert1[] = {
    Caption(IMAGE_STORY_DINER_ID, STR_STORY_EXPERT_AFTER_DINER_1),
    Caption(IMAGE_STORY_SALOON_ID, STR_STORY_EXPERT_AFTER_DINER_2),
    Bubble(IMAGE_STORY_EXPERT_SALOON_ID, STR_STORY_EXPERT_AFTER_DINER_3, -3),
    Bubble(IMAGE_STORY_EXPERT_SALOON_ID, STR_STORY_EXPERT_AFTER_DINER_4, -3),
    Bubble(IMAGE_STORY_EXPERT_SALOON_ID, STR_STORY_EXPERT_AFTER_DINER_5, -10),
    Bubble(IMAGE_STORY_EXPERT_SALOON_ID, STR_STORY_EXPERT_AFTER_DINER_6, -3),
    Caption(IMAGE_STORY_SALOON_ID, STR_STORY_EXPERT_AFTER_DINER_7),
};

// In (0, -440) the pointer sits below the middle, and a second one sits above the box at x 440.
const StoryPageScript kExpert2[] = {
    Caption(IMAGE_STORY_SALOON_ID, STR_STORY_EXPERT_AFTER_SALOON_1),
    Bubble(IMAGE_STORY_EXPERT_CITY_ID, STR_STORY_EXPERT_AFTER_SALOON_2, -10),
    Bubble(IMAGE_STORY_EXPERT_CITY_ID, STR_STORY_EXPERT_AFTER_SALOON_3, -3),
    Bubble(IMAGE_STORY_EXPERT_CITY_ID, STR_STORY_EXPERT_AFTER_SALOON_4, 0, -440),
    Bubble(IMAGE_STORY_EXPERT_CITY_ID, STR_STORY_EXPERT_AFTER_SALOON_5, -3),
    Bubble(IMAGE_STORY_EXPERT_CITY_ID, STR_STORY_EXPERT_AFTER_SALOON_6, -10),
    Bubble(IMAGE_STORY_EXPERT_CITY_ID, STR_STORY_EXPERT_AFTER_SALOON_7, -3),
    Bubble(IMAGE_STORY_EXPERT_CITY_ID, STR_STORY_EXPERT_AFTER_SALOON_8, -10),
};

// Tail 245 is positive, so one pointer hangs below the box at x 245.
const StoryPageScript kExpert3[] = {
    Caption(IMAGE_STORY_BOARDWALK_ID, STR_STORY_EXPERT_AFTER_CITY_CAFE_1),
    Bubble(IMAGE_STORY_EXPERT_BOARDWALK_ID, STR_STORY_EXPERT_AFTER_CITY_CAFE_2, 245),
    Bubble(IMAGE_STORY_EXPERT_BOARDWALK_ID, STR_STORY_EXPERT_AFTER_CITY_CAFE_3, -3),
    Bubble(IMAGE_STORY_EXPERT_BOARDWALK_ID, STR_STORY_EXPERT_AFTER_CITY_CAFE_4, -10),
    Bubble(IMAGE_STORY_EXPERT_BOARDWALK_ID, STR_STORY_EXPERT_AFTER_CITY_CAFE_5, -10),
};

const StoryPageScript kExpert4[] = {
    Caption(IMAGE_STORY_SPORTSBAR_ID, STR_STORY_EXPERT_AFTER_BOARDWALK_1),
    Bubble(IMAGE_STORY_EXPERT_SPORTSBAR_ID, STR_STORY_EXPERT_AFTER_BOARDWALK_2, -10),
    Bubble(IMAGE_STORY_EXPERT_SPORTSBAR_ID, STR_STORY_EXPERT_AFTER_BOARDWALK_3, 0, -206),
    Bubble(IMAGE_STORY_EXPERT_SPORTSBAR_ID, STR_STORY_EXPERT_AFTER_BOARDWALK_4, -3),
    Bubble(IMAGE_STORY_EXPERT_SPORTSBAR_ID, STR_STORY_EXPERT_AFTER_BOARDWALK_5, -10),
    Bubble(IMAGE_STORY_EXPERT_SPORTSBAR_ID, STR_STORY_EXPERT_AFTER_BOARDWALK_6, -3),
    Bubble(IMAGE_STORY_EXPERT_SPORTSBAR_ID, STR_STORY_EXPERT_AFTER_BOARDWALK_7, 0, -206),
    Caption(IMAGE_STORY_SPORTSBAR_ID, STR_STORY_EXPERT_AFTER_BOARDWALK_8),
};

// Mode 3 draws no boat but still counts the boat's ticks.
const StoryPageScript kExpert5[] = {
    WithBoat(Caption(IMAGE_STORY_BEACH_ID, STR_STORY_EXPERT_AFTER_SPORTS_BAR_1), 3),
    WithBoat(Caption(IMAGE_STORY_BEACH_ID, STR_STORY_EXPERT_AFTER_SPORTS_BAR_2), 3),
};

const StoryPageScript kExpert6[] = {
    Caption(IMAGE_STORY_JAPAN_ID, STR_STORY_EXPERT_AFTER_BEACH_HUT_1),
    Bubble(IMAGE_STORY_EXPERT_PAGODA_ID, STR_STORY_EXPERT_AFTER_BEACH_HUT_2, -10),
    Bubble(IMAGE_STORY_EXPERT_PAGODA_ID, STR_STORY_EXPERT_AFTER_BEACH_HUT_3, -1),
    Bubble(IMAGE_STORY_EXPERT_PAGODA_ID, STR_STORY_EXPERT_AFTER_BEACH_HUT_4, -10),
    Bubble(IMAGE_STORY_EXPERT_PAGODA_ID, STR_STORY_EXPERT_AFTER_BEACH_HUT_5, -10),
};

// The first page is a picture page that binds the scene's pictures before the scene pages that
// follow. Pages with tail -10 and the default speaker -1 show a bubble with no pointer while no
// alien talks.
const StoryPageScript kExpert7[] = {
    BindingEnding(Caption(IMAGE_STORY_SPACESHIP_ID, STR_STORY_EXPERT_AFTER_PAGODA_1)),
    Scene(STR_STORY_EXPERT_AFTER_PAGODA_2, -10),
    Scene(STR_STORY_EXPERT_AFTER_PAGODA_3, 90, 0, 150),
    Scene(STR_STORY_EXPERT_AFTER_PAGODA_4, 364, 2, 400),
    Scene(STR_STORY_EXPERT_AFTER_PAGODA_5, 222, 1, 400),
    Scene(STR_STORY_EXPERT_AFTER_PAGODA_6, 364, 2, 500),
    Scene(STR_STORY_EXPERT_AFTER_PAGODA_7, 90, 0, 200),
    Scene(STR_STORY_EXPERT_AFTER_PAGODA_8, 222, 1, 300),
    Scene(STR_STORY_EXPERT_AFTER_PAGODA_9, 222, 1, 600),
    Scene(STR_STORY_EXPERT_AFTER_PAGODA_10, 90, 0, 200),
    Scene(STR_STORY_EXPERT_AFTER_PAGODA_11, -10),
    Scene(STR_STORY_EXPERT_AFTER_PAGODA_12, -10),
};

// The last page has all three aliens talk for 200 updates, with one pointer toward each of them.
const StoryPageScript kExpert8[] = {
    Scene(STR_STORY_EXPERT_ENDING_1, 90, 0, 300),
    Scene(STR_STORY_EXPERT_ENDING_2, 364, 2, 300),
    Scene(STR_STORY_EXPERT_ENDING_3, -10),
    Scene(STR_STORY_EXPERT_ENDING_4, 364, 2, 200),
    Scene(STR_STORY_EXPERT_ENDING_5, 222, 1, 400),
    Scene(STR_STORY_EXPERT_ENDING_6, -10),
    Scene(STR_STORY_EXPERT_ENDING_7, 90, 3, 200, 222, 364),
};

// N is deduced from the array, so pageCount always matches the number of entries. The pointer
// refers to a namespace-scope array, so it stays valid for the life of the program.
template <size_t N> constexpr StoryChapterScript Chapter(const StoryPageScript (&pages)[N]) {
    return {static_cast<int>(N), pages};
}

// Row 0 holds the story set and row 1 the expert set; column 8 of each row is the ending.
const StoryChapterScript kChapters[2][9] = {
    {Chapter(kStory0), Chapter(kStory1), Chapter(kStory2), Chapter(kStory3), Chapter(kStory4), Chapter(kStory5),
     Chapter(kStory6), Chapter(kStory7), Chapter(kStory8)},
    {Chapter(kExpert0), Chapter(kExpert1), Chapter(kExpert2), Chapter(kExpert3), Chapter(kExpert4), Chapter(kExpert5),
     Chapter(kExpert6), Chapter(kExpert7), Chapter(kExpert8)},
};

} // namespace

const StoryChapterScript& GetStoryChapterScript(bool expert, int chapter) {
    // A chapter of -1 reads chapter 0 and a chapter of 12 reads chapter 8. The page index is not
    // checked here.
    return kChapters[expert ? 1 : 0][std::clamp(chapter, 0, 8)];
}

} // namespace Mervale
