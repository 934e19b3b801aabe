// The reader of the game's level data: the catalogue of levels and the game settings from "levels/Game.xml",
// numbered per stage, with the screens' questions about levels, stages and medals; and, for play, the customer
// file of a level, the level's set-up on the board and the customers spawned while it runs. One class in files by
// concern:
//   LevelParser.cpp           "levels/Game.xml": levels, sample tray, power-ups, medals, settings; numbering and
//                             the stage and level queries
//   LevelParserCustomers.cpp  a customer file into the choice trees: items, flairs, customers, times, pictures
//   LevelSetup.cpp            a level set up on the board: generators, customer file, menu stations, layout,
//                             first customers, and the customers spawned while it runs
//   MenuTailoring.cpp         the customer tree fitted to the player's menu: pruning and the featured item
#pragma once

#include "base/KivParser.h"
#include "game/data/EvalChance.h"
#include "game/data/LevelRecord.h"

#include <map>
#include <string>
#include <vector>

namespace Mervale {

class LayoutParser;
class LevelBoard;
class MervaleProfile;
struct ItemChoice;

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

    // Reads the level's customer file, tailors it to the player's menu, generates the first customers and reads
    // the layout into the board; false with the error text on failure.
    bool SetupLevel(int index);
    // More customers for the board's waiting queue; false when none were added (or before any set-up).
    bool SpawnCustomers();

    // Reads a customer file into the id tables (through ParseFile; false with the error text on failure).
    bool LoadCustomerFile(const std::string& path);
    EvalCustomer* FindCustomer(const std::string& id) const;
    EvalItem* FindItem(const std::string& id) const;
    EvalFlair* FindFlair(const std::string& id) const;

    // Menu tailoring: removes from the tree every order the player cannot make yet.
    void PruneCustomer(EvalCustomer* node);
    void PruneItem(EvalItem* node);
    void PruneFlair(EvalFlair* node);
    // Makes the menu item the player chose for the level appear at least three times in the first batch.
    void AddFeaturedCustomers(CustomerList& list, MervaleProfile* profile);
    // While FeaturedChoice is set: whether a produced item is the featured one, and how many a customer orders.
    bool IsFeaturedItem(Item& item) const;
    int CountFeatured(const CustomerBase& customer) const;

    // The board being set up; the board's constructor stores itself here.
    LevelBoard* board = nullptr;
    // The Customer named by the current level's CustomerId.
    Lumo::RefCountPtr<EvalCustomer> rootCustomer;
    // The level being played.
    LevelRecord* currentLevel = nullptr;
    // The defaults for the levels that follow in the file.
    LevelRecord defVals;
    GameSettings gameSettings;
    std::vector<LevelRecord> levels;
    bool ReadingGameFile = false;
    std::map<int, int> FirstLevelOfStage;

    // The nodes of the customer file read last, by id without regard to case.
    template <class T> using IdMap = std::map<std::string, Lumo::RefCountPtr<T>, Lumo::LessNoCase>;
    IdMap<EvalCustomerImage> CustomerImageIds;
    IdMap<EvalCustomer> CustomerIds;
    IdMap<EvalCustomerTime> CustomerTimeIds;
    IdMap<EvalFlair> FlairIds;
    IdMap<EvalItem> ItemIds;
    // What a Customer element without "wait" or "decwait" takes: the last value read.
    float defaultDecwait = 800.0f;
    float defaultWait = 3000.0f;
    // The Customer whose element is being read.
    EvalCustomer* CurrentCustomerElement = nullptr;
    // Marks of the stations already asked for in this set-up, by flair bit and by item type.
    bool flairStationFlags[32] = {};
    bool itemStationFlags[kItemTypeCount] = {};

    // Featured item: the chooser entry of the level and the composite built from its recipe (set only while
    // AddFeaturedCustomers runs).
    const ItemChoice* FeaturedChoice = nullptr;
    Lumo::RefCountPtr<Item> FeaturedItem;
    // The customer whose item is being pruned may order sandwiches off the menu.
    bool PruneAllowsWeirdOrders = false;

protected:
    void HandleDocument() override;
    // The reading of a customer file, the other document this parser reads.
    virtual void ParseCustomerFile();

    // Set-up steps.
    void AddMenuStations(LayoutParser& layout);
    void RequireItemStation(LayoutParser& layout, int itemType);
    void RequireFlairStation(LayoutParser& layout, int bit);
    void SpotlightChosenItem(LayoutParser& layout, MervaleProfile* profile);
    void SeedGenerators();

    // Featured item steps.
    void EnsureFeatured(CustomerList& list);
    bool HasFeatured(EvalCustomer* node);
    bool BoostFeaturedItem(EvalItem* node);
    bool BoostFeaturedFlair(EvalFlair* node);
    void ForceEntry(EvalChance* node, size_t index);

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

    // Customer file elements and their entry lists.
    using EntryBuilder = Lumo::RefCountPtr<EvalChance> (LevelParser::*)(EvalChance* pending, const std::string& token);
    void ParseChoiceAttributes(EvalChance& node);
    void ParseChoiceEntries(EvalChance& node, const std::string& text, EntryBuilder builder);
    std::string ExpectEntryText();
    void ParseItem();
    void ParseFlair();
    void ParseCustomer();
    void ParseCustomerTime();
    void ParseCustomerImage();
    Lumo::RefCountPtr<EvalChance> ItemEntry(EvalChance* pending, const std::string& token);
    Lumo::RefCountPtr<EvalChance> FlairEntry(EvalChance* pending, const std::string& token);
    Lumo::RefCountPtr<EvalChance> CustomerEntry(EvalChance* pending, const std::string& token);
    Lumo::RefCountPtr<EvalChance> CustomerTimeEntry(EvalChance* pending, const std::string& token);
    Lumo::RefCountPtr<EvalChance> CustomerImageEntry(EvalChance* pending, const std::string& token);
    Lumo::RefCountPtr<EvalChance> AppendSandwichLetter(EvalItem* pending, char letter);
    // The parts node of a salad or snack tray (always a dish just made, which nothing refers to yet).
    void SetPartsNode(EvalItem& dish, EvalItem* parts);
};

} // namespace Mervale
