// LevelParser: "levels/Game.xml" (levels, sample tray, power-ups, medals, settings), the numbering of levels per
// stage and the questions about levels and stages.
#include "game/data/LevelParser.h"

#include "base/KivException.h"
#include "base/ScopeGuard.h"
#include "base/StringUtils.h"
#include "game/model/GameNames.h"

#include <algorithm>
#include <climits>
#include <cstring>

namespace Mervale {

namespace {

// Counter places a level may ask for; more would stand off the screen.
constexpr int32_t kMaxCustomerSlots = 8;

// Suffixes of the per-kind power-up attributes, in the index order of PowerupFreq and
// PowerupLevel: index 2 yields "PowerupFreq_Money" and "PowerupLevel_Money", so reordering this
// table moves values between kinds.
const char* const kPowerUpNames[kPowerUpKindCount] = {"Cookie", "AllHappy", "Money", "Speed"};

} // namespace

LevelParser::LevelParser() = default;
LevelParser::~LevelParser() = default;

// The catalogue, the stage map, the defaults and the settings are all cleared first, so a second
// load replaces the first instead of adding to it; currentLevel is dropped along with the records.
bool LevelParser::LoadGameFile(const std::string& path) {
    levels.clear();
    FirstLevelOfStage.clear();
    currentLevel = nullptr;
    defVals = LevelRecord();
    gameSettings = GameSettings();
    // HandleDocument reads the game file only while this is set; it is cleared again after
    // ParseFile so any other document this parser reads goes to the customer-file reader.
    ReadingGameFile = true;
    bool result = ParseFile(path, false);
    ReadingGameFile = false;
    return result;
}

void LevelParser::HandleDocument() {
    if (ReadingGameFile)
        ParseGameFile();
    else
        ParseCustomerFile();
}

// Level, DefVals and GameSettings may come in any order and any number; because ParseLevel copies
// defVals at its start, a DefVals element affects only the levels after it.
void LevelParser::ParseGameFile() {
    while (ExpectElement(Lumo::XMLElement::TYPE_START)) {
        if (mElement.value == "Level") {
            // A level whose read fails part-way is not kept: its values are half read and its bounds unapplied.
            levels.emplace_back();
            Lumo::ScopeGuard dropLevel([this] { levels.pop_back(); });
            ParseLevel(levels.back(), true);
            dropLevel.Dismiss();
        } else if (mElement.value == "DefVals") {
            // Without the level flag the attributes overwrite the current defaults in place, so a
            // second DefVals builds on the first instead of starting from empty.
            ParseLevel(defVals, false);
        } else if (mElement.value == "GameSettings") {
            ParseGameSettings();
        } else {
            Lumo::ThrowKivException("Unexpected element: %s", mElement.value.ToStdString().c_str());
        }
    }
    // Numbering runs once over the finished list, replacing the Index each ParseLevel set.
    NumberLevels();
}

// compare(0, length, prefix) is non-zero when the name is shorter than the prefix or differs in
// case, so "Medal" matches "Medal_Gold" but neither "Meda" nor "medal_gold".
bool LevelParser::HasAttributePrefix(const char* prefix) const {
    size_t length = std::strlen(prefix);
    for (const auto& attribute : mElement.attributes) {
        if (attribute.first.compare(0, length, prefix) == 0)
            return true;
    }
    return false;
}

// For a level, the defaults are copied in first so every attribute it omits keeps the current
// DefVals value; the record was already appended, so the first level without an id is named "Level
// 1".
void LevelParser::ParseLevel(LevelRecord& record, bool isLevel) {
    const Lumo::XMLElement& e = mElement;
    if (isLevel) {
        record = defVals;
        record.Id = e.GetAttribute("id");
        if (record.Id.empty())
            record.Id = Lumo::FormatStd("Level %d", static_cast<int>(levels.size()));
    }
    // Mode names match without regard to case; "Adventure" is stored as MODE_STORY.
    const std::string& mode = e.GetAttribute("Mode");
    if (!mode.empty()) {
        if (Lumo::CompareNoCase(mode.c_str(), "Adventure") == 0)
            record.Mode = MODE_STORY;
        else if (Lumo::CompareNoCase(mode.c_str(), "Challenge") == 0)
            record.Mode = MODE_CHALLENGE;
        else if (Lumo::CompareNoCase(mode.c_str(), "Relax") == 0)
            record.Mode = MODE_RELAX;
        else
            Lumo::ThrowKivException("Unknown mode: %s", mode.c_str());
    }
    e.GetAttribute("LayoutFile", &record.LayoutFile);
    e.GetAttribute("RoomImage", &record.RoomImage);
    e.GetAttribute("CounterImage", &record.CounterImage);
    e.GetAttribute("CustomerFile", &record.CustomerFile);
    e.GetAttribute("CustomerId", &record.CustomerId);
    e.GetAttribute("ActiveLayout", &record.ActiveLayout);
    e.GetAttribute("HelpTip", &record.HelpTip);
    e.GetAttributeInt("Stage", &record.Stage);
    e.GetAttributeInt("CustomerSlots", &record.CustomerSlots);
    e.GetAttributeInt("SlotWaitMin", &record.SlotWaitMin);
    e.GetAttributeInt("SlotWaitRand", &record.SlotWaitRand);
    e.GetAttributeInt("Seed", &record.Seed);
    e.GetAttributeInt("MaxLookAhead", &record.MaxLookAhead);
    e.GetAttributeInt("Time", &record.Time);
    e.GetAttributeInt("CustomerLossPenalty", &record.CustomerLossPenalty);
    e.GetAttributeInt("MaxNegWaitTime", &record.MaxNegWaitTime);
    e.GetAttributeInt("TipMeterFull", &record.TipMeterFull);
    e.GetAttributeInt("TipMeterDec", &record.TipMeterDec);
    e.GetAttributeInt("ShadowColor", &record.ShadowColor);
    e.GetAttributeBool("SlideCustomersRight", &record.SlideCustomersRight);
    e.GetAttributeBool("ClickToTakeOrder", &record.ClickToTakeOrder);
    e.GetAttributeBool("ClickToCompleteItems", &record.ClickToCompleteItems);
    e.GetAttributeBool("TrashDeduct", &record.TrashDeduct);
    e.GetAttributeBool("NeedTakeTip", &record.NeedTakeTip);
    e.GetAttributeBool("ChooseItem", &record.ChooseItem);
    e.GetAttribute("LevelBalance", &record.LevelBalance);
    // The tip meter divides by both; the board has places for at most eight customers.
    record.TipMeterFull = std::max<int32_t>(record.TipMeterFull, 1);
    record.TipMeterDec = std::max<int32_t>(record.TipMeterDec, 1);
    // Example: CustomerSlots="12" is stored as 8, "-3" as 0, and TipMeterDec="0" as 1.
    record.CustomerSlots = std::clamp<int32_t>(record.CustomerSlots, 0, kMaxCustomerSlots);

    // The intro customer is named by type; CustomerTypeFromName gives -1 for an unknown name,
    // which fails the whole level.
    const std::string& intro = e.GetAttribute("CustomerIntro");
    if (!intro.empty()) {
        record.CustomerIntro = CustomerTypeFromName(intro);
        if (record.CustomerIntro == -1)
            Lumo::ThrowKivException("Invalid Customer Type: %s", intro.c_str());
    }
    // Each of these reads nothing unless the element has an attribute with its prefix.
    ParseSampleTray(record);
    ParsePowerups(record);
    ParseMedals(record);
    // Checked after the defaults were copied in, so these three may come from a DefVals element
    // instead of the level itself.
    if (isLevel) {
        if (record.LayoutFile.empty())
            throw Lumo::KivException("LayoutFile required");
        if (record.CustomerFile.empty())
            throw Lumo::KivException("Customer File required");
        if (record.CustomerId.empty())
            throw Lumo::KivException("Customer Id required");
    }
    // A goal whose text contains '%' is stored as the negative of its parsed number (a parsed 25
    // becomes -25); the 64-bit value is clamped into int32 before the cast so an oversize number
    // saturates instead of wrapping.
    const std::string& goal = e.GetAttribute("EarningGoal");
    if (!goal.empty()) {
        int64_t value = Lumo::ParseIntValue(goal, nullptr, true, 0);
        if (goal.find('%') != std::string::npos)
            value = -value;
        record.EarningGoal = static_cast<int32_t>(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX));
    }
    // levels.back() is this record, so its position is the size minus one.
    if (isLevel)
        record.Index = static_cast<int32_t>(levels.size()) - 1;

    // After the attributes the element holds either nothing or description text, then must end;
    // anything else fails the level.
    if (!NextElement(true))
        throw Lumo::KivException("Expecting either end element or description text.");
    if (mElement.type == Lumo::XMLElement::TYPE_TEXT) {
        record.Description = mElement.value.ToStdString();
        ExpectEndElement(true);
    } else if (mElement.type != Lumo::XMLElement::TYPE_END) {
        throw Lumo::KivException("Expecting either end element or description text.");
    }
}

void LevelParser::ParseSampleTray(LevelRecord& record) {
    if (!HasAttributePrefix("SampleTray"))
        return;
    mElement.GetAttributeInt("SampleTray_Level", &record.SampleTray_Level);
    mElement.GetAttributeInt("SampleTray_FillTime", &record.SampleTray_FillTime);
    mElement.GetAttributeBool("SampleTray_SinglePickup", &record.SampleTray_SinglePickup);
}

void LevelParser::ParsePowerups(LevelRecord& record) {
    if (!HasAttributePrefix("Powerup"))
        return;
    // A shared PowerupFreq (default -1, so absent or negative means none) is written to every kind
    // first, then the per-kind attributes below override it: PowerupFreq="5" with
    // PowerupFreq_Money="2" gives 5, 5, 2, 5.
    int32_t common = mElement.GetAttributeInt("PowerupFreq", -1);
    if (common >= 0) {
        for (int32_t& frequency : record.PowerupFreq)
            frequency = common;
    }
    mElement.GetAttributeInt("PowerupDuration", &record.PowerupDuration);
    for (int kind = 0; kind < kPowerUpKindCount; ++kind) {
        mElement.GetAttributeInt(std::string("PowerupFreq_") + kPowerUpNames[kind], &record.PowerupFreq[kind]);
        mElement.GetAttributeInt(std::string("PowerupLevel_") + kPowerUpNames[kind], &record.PowerupLevel[kind]);
    }
}

void LevelParser::ParseMedals(LevelRecord& record) {
    if (!HasAttributePrefix("Medal"))
        return;
    mElement.GetAttributeInt("Medal_Gold", &record.Medal_Gold);
    mElement.GetAttributeInt("Medal_Silver", &record.Medal_Silver);
    mElement.GetAttributeInt("Medal_Bronze", &record.Medal_Bronze);
}

// GameSettings takes only attributes; the element must end right after its start tag.
void LevelParser::ParseGameSettings() {
    mElement.GetAttributeBool("DoCombos", &gameSettings.DoCombos);
    mElement.GetAttributeBool("SamplerFlyBack", &gameSettings.SamplerFlyBack);
    mElement.GetAttributeBool("ChooseItems", &gameSettings.ChooseItems);
    mElement.GetAttributeBool("CookieBake", &gameSettings.CookieBake);
    ExpectEndElement(true);
}

// Levels are numbered in file order and a stage begins wherever Stage differs from the level
// before: stages 1, 1, 2, 2, 2 give FirstLevelOfStage {1: 0, 2: 2} and numbers 1, 2, 1, 2, 3.
// Leading levels of Stage 0 open no entry, and a stage that returns later has its entry moved to
// the later run.
void LevelParser::NumberLevels() {
    int previousStage = 0;
    int number = 1;
    for (size_t i = 0; i < levels.size(); ++i) {
        LevelRecord& level = levels[i];
        if (level.Stage != previousStage) {
            FirstLevelOfStage[level.Stage] = static_cast<int>(i);
            previousStage = level.Stage;
            number = 1;
        }
        level.Index = static_cast<int32_t>(i);
        level.NumberInStage = number++;
    }
}

// Out-of-range indices are clamped rather than rejected: -1 gives the first level and 99 of 5
// gives the last.
LevelRecord* LevelParser::GetLevel(int index) {
    if (levels.empty())
        return nullptr;
    if (index < 0)
        return &levels.front();
    if (index >= static_cast<int>(levels.size()))
        return &levels.back();
    return &levels[index];
}

int LevelParser::GetFirstLevelOfStage(int stage) const {
    auto found = FirstLevelOfStage.find(stage);
    return found == FirstLevelOfStage.end() ? -1 : found->second;
}

// Walks the stages in ascending order and keeps the last one whose first level is at or before the
// index; with {1: 0, 2: 2}, index 1 gives stage 1 and index 3 gives stage 2. Stopping at the first
// larger index relies on first indices growing with the stage number.
int LevelParser::GetStageOfLevel(int index) const {
    int stage = 1;
    for (const auto& entry : FirstLevelOfStage) {
        if (entry.second > index)
            break;
        stage = entry.first;
    }
    return stage;
}

// With {1: 0, 2: 2}, index 4 gives stage 2 and number 3. When the fallback stage 1 has no entry
// (for instance all levels are Stage 0) it returns false, having written *stage but not *number.
bool LevelParser::GetStageAndNumber(int index, int* stage, int* number) const {
    int found = GetStageOfLevel(index);
    *stage = found;
    int first = GetFirstLevelOfStage(found);
    if (found == -1 || first < 0)
        return false;
    *number = index - first + 1;
    return true;
}

} // namespace Mervale
