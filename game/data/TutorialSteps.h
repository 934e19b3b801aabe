// The steps of the nine lessons as a table: for each step its bubble, the names the gates compare with, the
// settings every entry applies, what the step does once, and how it reacts to each event. TutorialMgr2 reads it.
#pragma once

#include <cstdint>

namespace Mervale {

class TutorialMgr2;

// What the board's hand must hold after the event for the reaction to apply.
enum class TutorialNeed : uint8_t {
    Any,
    // Any item.
    Held,
    // A composite of at least 2 parts; of exactly 4.
    AtLeastTwoParts,
    FourParts,
    // The sample tray with 1 sample or none.
    NearlyEmptySampleTray,
    // Not the hand: the second item served in the step.
    SecondServe,
};

// One event's reaction: close the bubble, go on to a step (at once, or after a delay), or both.
struct TutorialReaction {
    // 0: the step stays.
    int next = 0;
    // Above 0: the next step is scheduled after this many ticks.
    int delay = 0;
    bool close = false;
    TutorialNeed need = TutorialNeed::Any;

    bool Applies() const { return next != 0 || close; }
};

enum TutorialEvent : int {
    TUTORIAL_ITEM_MOVED,
    TUTORIAL_ITEM_SERVED,
    TUTORIAL_MACHINE_FILLED,
    TUTORIAL_MACHINE_DONE,
    TUTORIAL_TRASH,
    TUTORIAL_CUSTOMER_LEFT,
    kTutorialEventCount
};

// The lesson's own machine in place of a station name.
extern const char* const kTutorialMachine;

struct TutorialStep {
    int step;
    // Game string of the bubble (0: none), and of the sides variant when it differs (drinks-or-sides lesson).
    int bubble;
    int sidesBubble;
    bool leftAligned;
    // The text's "%s1" is the machine's flavour.
    bool flavour;
    // Names of the gates (null: "invalid", which no station bears; kTutorialMachine: the lesson's machine).
    const char* pickSource;
    const char* dropTarget;
    bool clicksOff;
    bool autoServe;
    // A station flashed on every entry, after flashDelay ticks.
    const char* flash;
    int flashDelay;
    // Not on a redisplay: the bubble shows after this many ticks (-1: at once, as set).
    int bubbleDelay;
    // The step's own set-up; redisplay says whether only the texts are being rebuilt.
    void (*setup)(TutorialMgr2& tutorial, bool redisplay);
    TutorialReaction reactions[kTutorialEventCount];
};

// The table row of a step 1-69, or null.
const TutorialStep* FindTutorialStep(int step);
// The first step of a lesson by its flag, or 0 for a value that is none of the nine.
int FirstTutorialStep(int flag);

} // namespace Mervale
