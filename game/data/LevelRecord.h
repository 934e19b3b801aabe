// One level of the catalogue read from "levels/Game.xml", and the four game-wide settings of that file.
#pragma once

#include "game/model/ItemType.h"

#include <cstdint>
#include <string>

namespace Lumo {
class Image;
}

namespace Mervale {

// Game modes.
enum LevelMode : int32_t { MODE_STORY = 0, MODE_CHALLENGE = 1, MODE_RELAX = 2 };

struct GameSettings {
    bool ChooseItems = false;
    bool CookieBake = true;
    bool DoCombos = true;
    bool SamplerFlyBack = true;
};

struct LevelRecord {
    // 2 gold, 1 silver, 0 bronze or -1 by the money, tested from gold down.
    int GetMedal(int money) const;
    // The star picture of that medal, null below bronze.
    Lumo::Image* GetMedalImage(int money) const;
    // The look a challenge, relax or expert level borrows: room, counter and shadow colour.
    void CopyLookTo(LevelRecord& other) const;

    std::string ActiveLayout;
    bool ChooseItem = false;
    bool ClickToCompleteItems = false;
    bool ClickToTakeOrder = false;
    std::string CounterImage;
    std::string CustomerFile;
    std::string CustomerId;
    // The customer type introduced at this level, -1 none.
    int32_t CustomerIntro = -1;
    int32_t CustomerLossPenalty = 0;
    std::string Description;
    // Negative: a percentage written with "%".
    int32_t EarningGoal = 100;
    std::string HelpTip;
    std::string Id;
    std::string LayoutFile;
    std::string LevelBalance;
    int32_t Index = 0;
    int32_t Time = 0;
    int32_t MaxLookAhead = 3;
    int32_t MaxNegWaitTime = 0;
    int32_t Medal_Bronze = 200;
    int32_t Medal_Silver = 500;
    int32_t Medal_Gold = 800;
    int32_t Mode = MODE_STORY;
    bool NeedTakeTip = false;
    int32_t CustomerSlots = 3;
    // Seconds.
    int32_t PowerupDuration = 30;
    int32_t PowerupFreq[kPowerUpKindCount] = {0, 0, 0, 0};
    int32_t PowerupLevel[kPowerUpKindCount] = {0, 0, 0, 0};
    // 0 or less: random.
    int32_t Seed = 0;
    std::string RoomImage;
    int32_t SampleTray_FillTime = 100;
    int32_t SampleTray_Level = 100;
    bool SampleTray_SinglePickup = false;
    // Packed 0xAARRGGBB.
    int32_t ShadowColor = static_cast<int32_t>(0x80000000u);
    bool SlideCustomersRight = true;
    int32_t SlotWaitMin = 300;
    int32_t SlotWaitRand = 300;
    int32_t NumberInStage = 0;
    int32_t Stage = 0;
    int32_t TipMeterDec = 5;
    int32_t TipMeterFull = 1000;
    bool TrashDeduct = false;
};

} // namespace Mervale
