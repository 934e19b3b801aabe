// The level catalogue reader over any "levels/Game.xml": a read either succeeds or says why, and every level
// it keeps answers the screens' questions within the bounds the board relies on.
#include "FuzzInputPak.h"
#include "game/data/LevelParser.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 16))
        return 0;
    FuzzInputPak::Install({"levels/Game.xml"}).SetInput(data, size);
    Mervale::LevelParser parser;
    bool loaded = parser.LoadGameFile("levels/Game.xml");
    if (!loaded && parser.GetErrorText().IsEmpty())
        std::abort();
    int count = parser.GetLevelCount();
    for (int index = -1; index <= count; ++index) {
        Mervale::LevelRecord* level = parser.GetLevel(index);
        if ((level == nullptr) != (count == 0))
            std::abort();
        if (level == nullptr)
            continue;
        if (level->TipMeterFull < 1 || level->TipMeterDec < 1 || level->CustomerSlots < 0 || level->CustomerSlots > 8)
            std::abort();
        if (level->Mode < 0 || level->Mode > 2)
            std::abort();
        level->GetMedal(level->Medal_Silver);
        int stage = 0;
        int number = 0;
        if (parser.GetStageAndNumber(index, &stage, &number) && parser.GetFirstLevelOfStage(stage) < 0)
            std::abort();
        parser.GetStageOfLevel(index);
    }
    for (const auto& entry : parser.FirstLevelOfStage) {
        if (entry.second < 0 || entry.second >= count)
            std::abort();
    }
    return 0;
}
