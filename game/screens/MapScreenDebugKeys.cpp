// MapScreen: the cheat keys (jumps through the campaign, sample values for the level dialog and the info area,
// ratings, the scenery restarted) and the dump of the player's item choices.
#include "game/screens/MapScreen.h"

#include "app/LumoAppBase.h"
#include "base/DebugTrace.h"
#include "base/FileUtils.h"
#include "base/Paths.h"
#include "game/data/ItemChooser.h"
#include "game/data/LevelParser.h"
#include "game/data/LevelRecord.h"
#include "game/data/MervaleProfile.h"
#include "game/model/GameGlobals.h"
#include "game/model/GameStrings.h"
#include "game/screens/MapDialog.h"

#include <cctype>
#include <string>

namespace Mervale {

// Works only in cheat mode. A digit key makes the first level of that stage current and redraws
// the map as of it: '3' asks the catalogue for stage 3's first level. A negative answer, meaning
// no such level, falls back to level 0.
void MapScreen::KeyChar(int character) {
    if (!IsCheatMode())
        return;
    // The range check comes first because std::isdigit is undefined for values outside unsigned
    // char other than EOF.
    if (character >= 0 && character < 256 && std::isdigit(character)) {
        const int first = services.levelParser->GetFirstLevelOfStage(character - '0');
        services.profile->SetCurrentLevel(first < 0 ? 0 : first);
        ShowStage(-1);
        return;
    }
    switch (character) {
    case 3:
        WriteChoicesFile();
        break;
    case 26:
        if (selection.hovered != nullptr && selection.hovered->level != nullptr) {
            const int level = CampaignLevelOf(*selection.hovered);
            // Switches the hovered level between 5.0, which DrawMarkers shows as a gold star, and
            // 4.9, which it does not.
            services.profile->SetLevelRating(level, services.profile->GetLevelRating(level) == 5.0f ? 4.9f : 5.0f);
            MarkDirty();
        }
        break;
    case ',': {
        // Steps the debug money down one title threshold; from 0 or below it turns the override
        // off (-1).
        if (MapDebugMoney <= 0) {
            MapDebugMoney = -1;
        } else {
            int previous = -1;
            GetMoneyTitle(services.profile->activeCampaign, MapDebugMoney, nullptr, nullptr, &previous, nullptr);
            MapDebugMoney = previous;
        }
        updateCount = 0;
        MarkDirty();
        break;
    }
    case '.': {
        // Steps the debug money up: from off it starts at 0, and at the last title it stays where
        // it is because GetMoneyTitle then gives no positive next threshold.
        if (MapDebugMoney < 0) {
            MapDebugMoney = 0;
        } else {
            int next = -1;
            GetMoneyTitle(services.profile->activeCampaign, MapDebugMoney, &next, nullptr, nullptr, nullptr);
            if (next > 0)
                MapDebugMoney = next;
        }
        updateCount = 0;
        MarkDirty();
        break;
    }
    case '>':
        updateCount = 320;
        break;
    case 'a':
        SetUpAnimations();
        MarkDirty();
        break;
    case 'f':
        MapPreviewFlag = !MapPreviewFlag;
        if (controls.levelDialog != nullptr)
            controls.levelDialog->MarkDirty();
        break;
    case 'm':
        // Forced steps may pass the current level, which then moves with the selection.
        StepSelection(-1, true);
        break;
    case 'n':
        StepSelection(+1, true);
        break;
    default:
        break;
    }
}

void MapScreen::WriteChoicesFile() {
    // Writes nothing while the application is playing.
    if (Lumo::gApp->mPlaying)
        return;
    std::string text;
    for (char entry : services.profile->itemChoices) {
        // Each stored char is read as a signed index into the item chooser; unknown or unnamed
        // entries are left out, so the file holds one name per line.
        const ItemChoice* choice = gItemChooser.GetEntry(static_cast<signed char>(entry));
        if (choice != nullptr && !choice->name.IsEmpty())
            text += choice->name.ToUtf8() + "\n";
    }
    // In the application-data folder, written whole or not at all, in UTF-8.
    const std::string path = Lumo::GetAppStorageFolder() + "_choices.txt";
    // A failed write is only logged; the game goes on.
    if (!Lumo::gApp->WriteBytesToFile(path, text.data(), static_cast<int>(text.size()), false))
        Lumo::LogToConsole("Could not write the item choices to " + path);
}

} // namespace Mervale
