// The game's language codes and the rules that choose a language's own font group. Nothing in this edition
// assigns the current code, so it stays empty and every rule gives the European result.
#pragma once

#include <string>

namespace Mervale {

// The 13 codes in the debug keys' cycling order: "en", "de", "es", "fr", "it", "nl", "pt", "sv", "pt-br", "ru",
// "ja", "ko", "zh".
constexpr int kLanguageCodeCount = 13;
extern const char* const LanguageCodes[kLanguageCodeCount];

// The current language code; empty at start.
std::string& CurrentLanguageCode();

// The first font id of the language's own group: 688 "ru", 691 "ja", 694 "ko", 697 "zh", else -1.
int GetLanguageFontBaseId();
// "Fonts_" + the code for a language with its own group, else empty.
std::string GetLanguageFontGroupName();
// A language with its own group other than "ru" also needs "Fonts_eu".
bool NeedsEuFontGroup();
bool HasLanguageFontGroup();

} // namespace Mervale
