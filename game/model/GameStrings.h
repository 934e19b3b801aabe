// The game's one string table, read by number, with its named values and placeholders, and the game's
// formats for money, play time, money titles, medals and level groups.
#pragma once

#include "base/Localizer.h"
#include "base/UniString.h"

#include <string>

namespace Mervale {

// The global table; empty until LoadGameStrings has read it.
Lumo::Localizer& GetGameStringTable();
// Reads the table; a file that cannot be read or parsed is shown in an alert and ends the program (status 1).
void LoadGameStrings(const std::string& path);
// Reads the table; false with the reader's error text when the file cannot be read or parsed, or "<path> is empty"
// when it holds no string (the table is then not to be used).
bool ReadGameStrings(const std::string& path, std::string& error);
// Defines decide which "IfDef" branches of the strings file are read.
void SetGameStringDefine(const std::string& name);
void ClearGameStringDefines();
void AddGameStringDefine(const std::string& name);

// Lookups are safe for any index: out of range gives an empty text or the caller's default.
const Lumo::UniString& GetGameString(int index);
const std::string& GetGameStringId(int index);
int GetGameStringValueCount(int index);
int GetGameStringInt(int index, const std::string& valueName, int defaultValue);
int GetStringInt(int index, const char* name, int defaultValue);
const std::string& GetGameStringAttr(int index, const std::string& valueName);
std::string GetStringAttribute(int index, const char* name);
// The string with "%s1" to "%s4" replaced by the arguments.
Lumo::UniString FormatGameString(int index, const Lumo::UniString& a1 = Lumo::UniString(),
                                 const Lumo::UniString& a2 = Lumo::UniString(),
                                 const Lumo::UniString& a3 = Lumo::UniString(),
                                 const Lumo::UniString& a4 = Lumo::UniString());

// Where the localised head-up display draws STR_HUD_SERVED: its value "xpos", read with the table.
extern int HudTextX;

// Grouped digits; as money through STR_MONEY (zero and more) and STR_MONEY_NEGATIVE.
Lumo::UniString FormatMoney(int amount, bool asMoney);
// A duration in update ticks: "0:ss", "m:ss" or "h:mm:ss".
Lumo::UniString FormatPlayTime(int ticks);
// The money title of a campaign (1 expert, anything else story) for the money; every out-value may be null.
Lumo::UniString GetMoneyTitle(int campaign, int money, int* nextThreshold, Lumo::UniString* previousTitle,
                              int* previousThreshold, int* thisThreshold);
// Bronze, silver or gold for medals 0 to 2; empty for anything else.
const Lumo::UniString& GetMedalName(int medal);
// The restaurant names (from STR_RESTAURANT_NAMES) for groups 0 to 7; empty for anything else.
const Lumo::UniString& GetLevelGroupName(int group);
// Empty on this platform.
Lumo::UniString GetDeviceName();

} // namespace Mervale
