/*
 * Wraps one process-wide Localizer that ReadGameStrings fills from a file, offers thin lookups by
 * string index, and builds the game's displayed formats on top of it. Reading must come first:
 * HudTextX and every title, medal and restaurant name come from the table, and ReadGameStrings
 * refuses a file that parses to no strings. GetMoneyTitle chooses between two threshold tables
 * kept in ascending order and picks the last row not above the money.
 */
#include "game/model/GameStrings.h"

#include "app/LumoAppBase.h"
#include "base/StringUtils.h"
#include "game/model/GameIds.h"

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <iterator>

namespace Mervale {

namespace {

// threshold is the least money that earns the title; rows must stay in ascending order for
// GetMoneyTitle's scan.
struct TitleRow {
    int threshold;
    int string;
};

const TitleRow kStoryTitles[] = {
    {0, STR_TITLE_DISHWASHER},      {250, STR_TITLE_TABLE_WIPER},     {500, STR_TITLE_FRY_COOK},
    {1000, STR_TITLE_GRILL_COOK},   {2000, STR_TITLE_LINE_COOK},      {3000, STR_TITLE_SHORT_ORDER_COOK},
    {5000, STR_TITLE_HEAD_COOK},    {7500, STR_TITLE_SOUS_CHEF},      {10000, STR_TITLE_CHEF},
    {15000, STR_TITLE_HEAD_CHEF},   {20000, STR_TITLE_MASTER_CHEF},   {25000, STR_TITLE_RESTAURATEUR},
    {30000, STR_TITLE_FOOD_TYCOON}, {40000, STR_TITLE_BURGER_LEGEND},
};

const TitleRow kExpertTitles[] = {
    {0, STR_TITLE_SPACE_CADET},     {2500, STR_TITLE_ORBIT_COOK},   {5000, STR_TITLE_COMET_COOK},
    {10000, STR_TITLE_ROCKET_CHEF}, {15000, STR_TITLE_MOON_CHEF},   {20000, STR_TITLE_PLANET_CHEF},
    {25000, STR_TITLE_SOLAR_CHEF},  {30000, STR_TITLE_STAR_CHEF},   {35000, STR_TITLE_NEBULA_CHEF},
    {40000, STR_TITLE_GALAXY_CHEF}, {45000, STR_TITLE_COSMIC_CHEF}, {50000, STR_TITLE_CHEF_OF_THE_UNIVERSE},
};

} // namespace

int HudTextX = 0;

Lumo::Localizer& GetGameStringTable() {
    // A function-local static, built on first use and shared by every lookup in this file.
    static Lumo::Localizer table;
    return table;
}

bool ReadGameStrings(const std::string& path, std::string& error) {
    Lumo::Localizer& table = GetGameStringTable();
    if (!table.ParseFile(path, false)) {
        error = table.GetErrorText().ToStdString();
        return false;
    }
    // An empty file parses without a fault, as no strings: the game would show blank texts and nobody would know
    // why.
    if (table.GetCount() == 0) {
        error = path + " is empty";
        return false;
    }
    // HudTextX changes only on a successful read; a failed read keeps its old value.
    HudTextX = table.GetValueInt(STR_HUD_SERVED, "xpos", 0);
    return true;
}

void LoadGameStrings(const std::string& path) {
    std::string message;
    if (!ReadGameStrings(path, message)) {
        // The message is printed and exit(1) is reached whether or not an application exists,
        // provided TerminateApp returns, so a failed read never returns to the caller.
        if (Lumo::gApp != nullptr) {
            Lumo::gApp->Popup(message, false);
            Lumo::gApp->TerminateApp(1);
        }
        // Without an application there is nobody to show it to; the program cannot run without its texts.
        std::fprintf(stderr, "%s\n", message.c_str());
        std::exit(1);
    }
}

void SetGameStringDefine(const std::string& name) {
    // Clearing first leaves this name as the only define.
    ClearGameStringDefines();
    AddGameStringDefine(name);
}

void ClearGameStringDefines() {
    GetGameStringTable().ClearDefines();
}

void AddGameStringDefine(const std::string& name) {
    GetGameStringTable().AddDefine(name);
}

const Lumo::UniString& GetGameString(int index) {
    return GetGameStringTable().GetString(index);
}

const std::string& GetGameStringId(int index) {
    return GetGameStringTable().GetStringId(index);
}

int GetGameStringValueCount(int index) {
    return GetGameStringTable().GetValueCount(index);
}

int GetGameStringInt(int index, const std::string& valueName, int defaultValue) {
    return GetGameStringTable().GetValueInt(index, valueName, defaultValue);
}

int GetStringInt(int index, const char* name, int defaultValue) {
    // A null name becomes an empty name, so no std::string is ever built from a null pointer.
    return GetGameStringInt(index, name ? name : "", defaultValue);
}

const std::string& GetGameStringAttr(int index, const std::string& valueName) {
    return GetGameStringTable().GetValueText(index, valueName);
}

std::string GetStringAttribute(int index, const char* name) {
    return GetGameStringAttr(index, name ? name : "");
}

Lumo::UniString FormatGameString(int index, const Lumo::UniString& a1, const Lumo::UniString& a2,
                                 const Lumo::UniString& a3, const Lumo::UniString& a4) {
    Lumo::UniString out;
    GetGameStringTable().FormatString(out, index, a1, a2, a3, a4);
    return out;
}

Lumo::UniString FormatMoney(int amount, bool asMoney) {
    // The one amount without a positive twin shows as the next one up.
    if (amount == INT_MIN)
        amount = -INT_MAX;
    // The sign is kept apart from the digits: -1234 groups as 1234, then goes through
    // STR_MONEY_NEGATIVE as money, or gains a leading "-" otherwise.
    Lumo::UniString digits = Lumo::GroupThousands(amount < 0 ? -amount : amount);
    if (asMoney)
        return FormatGameString(amount < 0 ? STR_MONEY_NEGATIVE : STR_MONEY, digits);
    if (amount < 0)
        return Lumo::UniString("-") + digits;
    return digits;
}

// At 100 ticks a second: 5999 gives 0:59, 6000 gives 1:00, 359999 gives 59:59, and 366000 gives
// 1:01:00.
Lumo::UniString FormatPlayTime(int ticks) {
    if (ticks <= 5999)
        return Lumo::Format("0:%02d", ticks / 100);
    if (ticks <= 359999)
        return Lumo::Format("%d:%02d", ticks / 6000, ticks / 100 % 60);
    return Lumo::Format("%d:%02d:%02d", ticks / 360000, ticks / 6000 % 60, ticks / 100 % 60);
}

Lumo::UniString GetMoneyTitle(int campaign, int money, int* nextThreshold, Lumo::UniString* previousTitle,
                              int* previousThreshold, int* thisThreshold) {
    const TitleRow* rows = campaign == 1 ? kExpertTitles : kStoryTitles;
    int count = campaign == 1 ? static_cast<int>(std::size(kExpertTitles)) : static_cast<int>(std::size(kStoryTitles));
    int row = count - 1;
    // Stops at the first threshold above the money and steps back one. Money below 0 keeps row 0,
    // and money at or past the last threshold never breaks, so it keeps the last row. For example,
    // a story campaign with 600 stops at 1000 and takes row 2, fry cook, with this threshold 500,
    // next 1000 and previous 250.
    for (int i = 0; i < count; ++i) {
        if (rows[i].threshold > money) {
            row = i > 0 ? i - 1 : 0;
            break;
        }
    }
    if (nextThreshold)
        *nextThreshold = row + 1 < count ? rows[row + 1].threshold : -1;
    if (previousTitle)
        *previousTitle = row > 0 ? GetGameString(rows[row - 1].string) : Lumo::UniString();
    if (previousThreshold)
        *previousThreshold = row > 0 ? rows[row - 1].threshold : 0;
    if (thisThreshold)
        *thisThreshold = rows[row].threshold;
    return GetGameString(rows[row].string);
}

const Lumo::UniString& GetMedalName(int medal) {
    if (medal < 0 || medal > 2)
        return Lumo::EmptyUniString();
    // The three medal names are consecutive strings starting at STR_MEDAL_NAMES.
    return GetGameString(STR_MEDAL_NAMES + medal);
}

const Lumo::UniString& GetLevelGroupName(int group) {
    if (group < 0 || group > 7)
        return Lumo::EmptyUniString();
    // The eight group names are consecutive strings, so the group number is an offset from
    // STR_RESTAURANT_NAMES.
    return GetGameString(STR_RESTAURANT_NAMES + group);
}

Lumo::UniString GetDeviceName() {
    return Lumo::UniString();
}

} // namespace Mervale
