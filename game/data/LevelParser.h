// The reader of the game's level data: the catalogue of levels and the game settings from "levels/Game.xml",
// numbered per stage, with the screens' questions about levels, stages and medals.
#pragma once

#include "base/KivParser.h"
#include "game/data/LevelRecord.h"

#include <map>
#include <string>
#include <vector>

namespace Mervale {

class Board;

class LevelParser : public Lumo::KivParser {
public:
    LevelParser();
    ~LevelParser() override;

    // Replaces the catalogue and the settings by the file's; false with the error text on failure (the levels
    // read before the error stay).
    bool LoadGameFile(const std::string& path);

    // Null without levels; a negative index gives the first level and one past the end the last.
    LevelRecord* GetLevel(int index);
    int GetLevelCount() const { return static_cast<int>(levels.size()); }
    // -1 when no level has that stage.
    int GetFirstLevelOfStage(int stage) const;
    // The last stage (in ascending order) whose first level is at or before the index; 1 when none.
    int GetStageOfLevel(int index) const;
    // The stage as above and the level's 1-based number within it; false when that stage has no first level.
    bool GetStageAndNumber(int index, int* stage, int* number) const;

    const GameSettings& GetGameSettings() const { return gameSettings; }

    // The board being set up; the board's constructor stores itself here.
    Board* board = nullptr;
    // The level being played.
    LevelRecord* currentLevel = nullptr;
    // The defaults for the levels that follow in the file.
    LevelRecord defVals;
    GameSettings gameSettings;
    std::vector<LevelRecord> levels;
    bool ReadingGameFile = false;
    std::map<int, int> FirstLevelOfStage;

protected:
    void HandleDocument() override;
    // The reading of a customer file, the other document this parser reads.
    virtual void ParseCustomerFile();

private:
    void ParseGameFile();
    void ParseLevel(LevelRecord& record, bool isLevel);
    void ParseSampleTray(LevelRecord& record);
    void ParsePowerups(LevelRecord& record);
    void ParseMedals(LevelRecord& record);
    void ParseGameSettings();
    void NumberLevels();
    // The element has an attribute whose name begins with the prefix written exactly so.
    bool HasAttributePrefix(const char* prefix) const;
};

} // namespace Mervale
