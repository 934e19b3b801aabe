#include "data/LevelRecord.h"

namespace Mervale {

int LevelRecord::GetMedal(int money) const {
    if (money >= Medal_Gold)
        return 2;
    if (money >= Medal_Silver)
        return 1;
    if (money >= Medal_Bronze)
        return 0;
    return -1;
}

void LevelRecord::CopyLookTo(LevelRecord& other) const {
    other.RoomImage = RoomImage;
    other.CounterImage = CounterImage;
    other.ShadowColor = ShadowColor;
}

} // namespace Mervale
