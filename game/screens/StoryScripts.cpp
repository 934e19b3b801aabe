// The story's page table, set by set and chapter by chapter.
#include "game/screens/StoryScripts.h"

#include <algorithm>

namespace Mervale {

namespace {

// A picture page with a caption.
StoryPageScript Caption(ResourceId picture, int caption) {
    StoryPageScript page;
    page.picture = picture;
    page.caption = caption;
    return page;
}

// A picture page with a speech bubble.
StoryPageScript Bubble(ResourceId picture, int id, int tail, int tail2 = 0, int tail3 = 0) {
    StoryPageScript page;
    page.picture = picture;
    page.box = {id, tail, tail2, tail3};
    return page;
}

// An ending-scene page with a bubble, and the alien that talks for that many updates (speaker -1: nobody).
StoryPageScript Scene(int id, int tail, int speaker = -1, int speakTicks = 0, int tail2 = 0, int tail3 = 0) {
    StoryPageScript page;
    page.scene = true;
    page.box = {id, tail, tail2, tail3};
    page.speaker = speaker;
    page.speakTicks = speakTicks;
    return page;
}

StoryPageScript BindingEnding(StoryPageScript page) {
    page.bindEndingImages = true;
    return page;
}

StoryPageScript WithBoat(StoryPageScript page, int mode) {
    page.boatMode = mode;
    return page;
}

StoryPageScript WithFlash(StoryPageScript page) {
    page.startFlash = true;
    return page;
}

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
    StoryPageScript page;
    page.picture = picture;
    return page;
}

// Story set.

const StoryPageScript kStory0[] = {
    Caption(IMAGE_STORY_BLUEPRINTS_ID, 954),
    [] {
        StoryPageScript page = Caption(IMAGE_STORY_WORKSHOP_ID, 955);
        page.box = {956, -1, 0, 0};
        return page;
    }(),
    Caption(IMAGE_STORY_DINER_ID, 957),
    Bubble(IMAGE_STORY_WORKSHOP_ID, 958, -1, -5),
};

const StoryPageScript kStory1[] = {
    Caption(IMAGE_STORY_DINER_ID, 959),
    Bubble(IMAGE_STORY_ASSEMBLYROBOT_BABY_ID, 960, -10),
    Bubble(IMAGE_STORY_TWO_ASSEMBLYROBOTS_ID, 961, -10),
    Bubble(IMAGE_STORY_TWO_ASSEMBLYROBOTS_ID, 962, -2, -5),
    Caption(IMAGE_STORY_SALOON_ID, 963),
};

const StoryPageScript kStory2[] = {
    Caption(IMAGE_STORY_SALOON_ID, 964),
    Caption(IMAGE_STORY_FISHANDTULIPS_ID, 965),
    Caption(IMAGE_STORY_CITY_ID, 966),
};

const StoryPageScript kStory3[] = {
    Caption(IMAGE_STORY_CITY_ID, 967),
    Bubble(IMAGE_STORY_CITYINTERIOR_ID, 968, -10, -5),
    Bubble(IMAGE_STORY_CITYINTERIOR_ID, 969, -10),
    WithRobot(Picture(IMAGE_STORY_CITYINTERIOR_ID), 500, 60, 400, 60, {970, -3, -5, 0}),
    WithRobot(Bubble(IMAGE_STORY_CITYINTERIOR_ID, 971, -10), 400, 60, 500, 60),
    Caption(IMAGE_STORY_BOARDWALK_ID, 972),
};

const StoryPageScript kStory4[] = {
    Caption(IMAGE_STORY_BOARDWALK_ID, 973),
    Bubble(IMAGE_STORY_DARTBOARD_ID, 974, -10, -5),
    Bubble(IMAGE_STORY_DARTBOARD_ID, 975, -10),
    Caption(IMAGE_STORY_SPORTSBAR_ID, 976),
};

const StoryPageScript kStory5[] = {
    Caption(IMAGE_STORY_SPORTSBAR_ID, 977),
    Caption(IMAGE_STORY_SPORTSBAR_ID, 978),
    WithBoat(Caption(IMAGE_STORY_CRUISE_WATER_ID, 979), 1),
    WithBoat(Caption(IMAGE_STORY_CRUISE_WATER_ID, 980), 2),
    Caption(IMAGE_STORY_BEACH_ID, 981),
};

const StoryPageScript kStory6[] = {
    Caption(IMAGE_STORY_BEACH_ID, 982),
    Caption(IMAGE_STORY_BEACH_ID, 983),
    Bubble(IMAGE_STORY_SUMOSHIP_ID, 984, -10, -3),
    Bubble(IMAGE_STORY_SUMOSHIP_ID, 985, -10, -3),
    Caption(IMAGE_STORY_JAPAN_ID, 986),
    Caption(IMAGE_STORY_JAPAN_ID, 987),
};

const StoryPageScript kStory7[] = {
    Caption(IMAGE_STORY_JAPAN_ID, 988),
    Caption(IMAGE_STORY_JAPAN_ID, 989),
    Bubble(IMAGE_STORY_COORDINATES_ID, 990, -10, -3),
    Bubble(IMAGE_STORY_COORDINATES_ID, 991, -10, -5),
    Bubble(IMAGE_STORY_COORDINATES_ID, 992, -1, -5),
    Bubble(IMAGE_STORY_COORDINATES_ID, 993, -10, -3),
    Caption(IMAGE_STORY_SPACESHIP_ID, 994),
};

// The pointers 90, 222 and 364 point at the left, centre and right alien.
const StoryPageScript kStory8[] = {
    Scene(995, 90, 0, 150),
    Scene(996, 364, 2, 400),
    Scene(997, 222, 1, 400),
    Scene(998, 364, 2, 500),
    Scene(999, 90, 0, 200),
    Scene(1000, 222, 1, 300),
    Scene(1001, 222, 1, 600),
    Scene(1002, 90, 0, 120),
    WithFlash(Scene(1003, 222, 1, 600)),
    Scene(1004, 90, 0, 400),
    Scene(1005, 90, 3, 100, 222, 364),
};

// Expert set.

const StoryPageScript kExpert0[] = {
    BindingEnding(Scene(1006, -10)),
    Scene(1007, 90, 0, 200),
    Scene(1008, 222, 1, 400),
    Scene(1009, 364, 2, 400),
    Scene(1010, -10),
    Caption(IMAGE_STORY_DINER_ID, 1011),
    Bubble(IMAGE_STORY_EXPERT_DINER_ID, 1012, -10),
    Bubble(IMAGE_STORY_EXPERT_DINER_ID, 1013, 0, -397),
    Bubble(IMAGE_STORY_EXPERT_DINER_ID, 1014, -10),
};

const StoryPageScript kExpert1[] = {
    Caption(IMAGE_STORY_DINER_ID, 1015),
    Caption(IMAGE_STORY_SALOON_ID, 1016),
    Bubble(IMAGE_STORY_EXPERT_SALOON_ID, 1017, -3),
    Bubble(IMAGE_STORY_EXPERT_SALOON_ID, 1018, -3),
    Bubble(IMAGE_STORY_EXPERT_SALOON_ID, 1019, -10),
    Bubble(IMAGE_STORY_EXPERT_SALOON_ID, 1020, -3),
    Caption(IMAGE_STORY_SALOON_ID, 1021),
};

const StoryPageScript kExpert2[] = {
    Caption(IMAGE_STORY_SALOON_ID, 1022),         Bubble(IMAGE_STORY_EXPERT_CITY_ID, 1023, -10),
    Bubble(IMAGE_STORY_EXPERT_CITY_ID, 1024, -3), Bubble(IMAGE_STORY_EXPERT_CITY_ID, 1025, 0, -440),
    Bubble(IMAGE_STORY_EXPERT_CITY_ID, 1026, -3), Bubble(IMAGE_STORY_EXPERT_CITY_ID, 1027, -10),
    Bubble(IMAGE_STORY_EXPERT_CITY_ID, 1028, -3), Bubble(IMAGE_STORY_EXPERT_CITY_ID, 1029, -10),
};

const StoryPageScript kExpert3[] = {
    Caption(IMAGE_STORY_BOARDWALK_ID, 1030),
    Bubble(IMAGE_STORY_EXPERT_BOARDWALK_ID, 1031, 245),
    Bubble(IMAGE_STORY_EXPERT_BOARDWALK_ID, 1032, -3),
    Bubble(IMAGE_STORY_EXPERT_BOARDWALK_ID, 1033, -10),
    Bubble(IMAGE_STORY_EXPERT_BOARDWALK_ID, 1034, -10),
};

const StoryPageScript kExpert4[] = {
    Caption(IMAGE_STORY_SPORTSBAR_ID, 1035),
    Bubble(IMAGE_STORY_EXPERT_SPORTSBAR_ID, 1036, -10),
    Bubble(IMAGE_STORY_EXPERT_SPORTSBAR_ID, 1037, 0, -206),
    Bubble(IMAGE_STORY_EXPERT_SPORTSBAR_ID, 1038, -3),
    Bubble(IMAGE_STORY_EXPERT_SPORTSBAR_ID, 1039, -10),
    Bubble(IMAGE_STORY_EXPERT_SPORTSBAR_ID, 1040, -3),
    Bubble(IMAGE_STORY_EXPERT_SPORTSBAR_ID, 1041, 0, -206),
    Caption(IMAGE_STORY_SPORTSBAR_ID, 1042),
};

const StoryPageScript kExpert5[] = {
    WithBoat(Caption(IMAGE_STORY_BEACH_ID, 1043), 3),
    WithBoat(Caption(IMAGE_STORY_BEACH_ID, 1044), 3),
};

const StoryPageScript kExpert6[] = {
    Caption(IMAGE_STORY_JAPAN_ID, 1045),
    Bubble(IMAGE_STORY_EXPERT_PAGODA_ID, 1046, -10),
    Bubble(IMAGE_STORY_EXPERT_PAGODA_ID, 1047, -1),
    Bubble(IMAGE_STORY_EXPERT_PAGODA_ID, 1048, -10),
    Bubble(IMAGE_STORY_EXPERT_PAGODA_ID, 1049, -10),
};

const StoryPageScript kExpert7[] = {
    BindingEnding(Caption(IMAGE_STORY_SPACESHIP_ID, 1050)),
    Scene(1051, -10),
    Scene(1052, 90, 0, 150),
    Scene(1053, 364, 2, 400),
    Scene(1054, 222, 1, 400),
    Scene(1055, 364, 2, 500),
    Scene(1056, 90, 0, 200),
    Scene(1057, 222, 1, 300),
    Scene(1058, 222, 1, 600),
    Scene(1059, 90, 0, 200),
    Scene(1060, -10),
    Scene(1061, -10),
};

const StoryPageScript kExpert8[] = {
    Scene(1062, 90, 0, 300),           Scene(1063, 364, 2, 300), Scene(1064, -10),
    Scene(1065, 364, 2, 200),          Scene(1066, 222, 1, 400), Scene(1067, -10),
    Scene(1068, 90, 3, 200, 222, 364),
};

template <size_t N> constexpr StoryChapterScript Chapter(const StoryPageScript (&pages)[N]) {
    return {static_cast<int>(N), pages};
}

const StoryChapterScript kChapters[2][9] = {
    {Chapter(kStory0), Chapter(kStory1), Chapter(kStory2), Chapter(kStory3), Chapter(kStory4), Chapter(kStory5),
     Chapter(kStory6), Chapter(kStory7), Chapter(kStory8)},
    {Chapter(kExpert0), Chapter(kExpert1), Chapter(kExpert2), Chapter(kExpert3), Chapter(kExpert4), Chapter(kExpert5),
     Chapter(kExpert6), Chapter(kExpert7), Chapter(kExpert8)},
};

} // namespace

const StoryChapterScript& GetStoryChapterScript(bool expert, int chapter) {
    return kChapters[expert ? 1 : 0][std::clamp(chapter, 0, 8)];
}

} // namespace Mervale
