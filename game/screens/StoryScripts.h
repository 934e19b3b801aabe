// The content of the story: for the story set and the expert set, each chapter's page count and, page by page,
// the picture or the ending scene, the caption and speech bubble by string id, and the animations a page starts.
// One table in code, read by the story dialog when it shows a page.
#pragma once

#include "game/model/ResourceIds.h"

namespace Mervale {

// A speech bubble of a page: its string id (0: none) and its pointer values (see StoryTextBox).
struct StoryBoxScript {
    int id = 0;
    int tail = 0;
    int tail2 = 0;
    int tail3 = 0;
};

// One page. Anything a page leaves at its default keeps what the dialog set before the script ran.
struct StoryPageScript {
    // The picture by resource id; RESOURCE_ID_NONE keeps the dialog's (none, or the expert set's preset picture).
    ResourceId picture = RESOURCE_ID_NONE;
    // An ending-scene page: three aliens seen through the saucer window.
    bool scene = false;
    // The page readies the ending scene's pictures (the first page of a chapter that later shows it).
    bool bindEndingImages = false;
    // The caption's string id; 0: none. Added before the bubble.
    int caption = 0;
    StoryBoxScript box;
    // Ending scene: the alien that talks (0 left, 1 centre, 2 right, 3 all three; -1 nobody) and for how many
    // updates.
    int speaker = -1;
    int speakTicks = 0;
    // The robot's flight, relative to the picture's corner; a start x of 0 means none. The robot's bubble, when
    // it has one, is drawn once it has arrived.
    float robotStartX = 0;
    float robotStartY = 0;
    float robotEndX = 0;
    float robotEndY = 0;
    StoryBoxScript robotBox;
    // 1 the boat standing, 2 sailing; 3 draws no boat but counts its ticks.
    int boatMode = 0;
    // Starts the blinking of the saucer window.
    bool startFlash = false;
};

struct StoryChapterScript {
    int pageCount;
    const StoryPageScript* pages;
};

// The chapters 0 to 7 and the ending (8) of either set; a chapter outside 0 to 8 is clamped into that range.
const StoryChapterScript& GetStoryChapterScript(bool expert, int chapter);

} // namespace Mervale
