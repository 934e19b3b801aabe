/*
 * Maps a level's money to a medal rank and its star picture, and copies a level's room, counter
 * and shadow look onto another record.
 */
#include "game/data/LevelRecord.h"

#include "game/model/ResourceIds.h"

namespace Mervale {

int LevelRecord::GetMedal(int money) const {
    // With the default thresholds 200, 500 and 800, money 650 fails gold but reaches silver, so
    // the result is 1.
    if (money >= Medal_Gold)
        return 2;
    if (money >= Medal_Silver)
        return 1;
    if (money >= Medal_Bronze)
        return 0;
    return -1;
}

Lumo::Image* LevelRecord::GetMedalImage(int money) const {
    switch (GetMedal(money)) {
    case 2:
        return IMAGE_MODE_GOLDSTAR;
    case 1:
        return IMAGE_MODE_SILVERSTAR;
    case 0:
        return IMAGE_MODE_BRONZESTAR;
    default:
        return nullptr;
    }
}

void LevelRecord::CopyLookTo(LevelRecord& other) const {
    other.RoomImage = RoomImage;
    other.CounterImage = CounterImage;
    other.ShadowColor = ShadowColor;
}

} // namespace Mervale
