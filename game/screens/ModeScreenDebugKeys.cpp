// ModeScreen: the debug keys of cheat mode, which set the result of the panel under the pointer.
#include "game/data/LevelRecord.h"
#include "game/data/MervaleProfile.h"
#include "game/model/GameGlobals.h"
#include "game/screens/ModeScreen.h"
#include "widget/ButtonWidget.h"

namespace Mervale {

// Outside cheat mode every key is ignored; inside it, only the six letters that SetDebugScore
// handles are passed on.
void ModeScreen::KeyChar(int character) {
    if (!IsCheatMode())
        return;
    switch (character) {
    case 'b':
    case 's':
    case 'g':
    case 'n':
    case 'z':
    case 't':
        SetDebugScore(static_cast<char>(character));
        break;
    default:
        break;
    }
}

void ModeScreen::SetDebugScore(char kind) {
    // The slot is the first one whose button reports the pointer over it; with no button under the
    // pointer, nothing changes.
    int slot = -1;
    for (int s = 0; s < kSlots; ++s) {
        if (levelButtons[s] != nullptr && levelButtons[s]->isOver) {
            slot = s;
            break;
        }
    }
    if (slot < 0 || profile == nullptr)
        return;
    const LevelRecord* record = levels[slot];
    int money = 0;
    int customers = 0;
    switch (kind) {
    case 'b':
        money = record != nullptr ? record->Medal_Bronze : 0;
        customers = 1761;
        break;
    case 's':
        money = record != nullptr ? record->Medal_Silver : 0;
        customers = 1174;
        break;
    case 'g':
        money = record != nullptr ? record->Medal_Gold : 0;
        customers = 587;
        break;
    case 'n':
        money = record != nullptr ? record->Medal_Bronze - 10 : 0;
        customers = 27;
        break;
    case 't':
        money = 200142;
        customers = 2000;
        break;
    // 'z' has no case of its own, so it lands here with money and customers left at 0.
    default:
        break;
    }
    // The numbers change directly, without asking for a save.
    if (challenge) {
        // In challenge mode only the best result is written, and the customer count is dropped.
        profile->challengeBest[slot] = money;
    } else {
        profile->relaxMoney[slot] = money;
        profile->relaxCustomers[slot] = customers;
    }
    MarkDirty();
}

} // namespace Mervale
