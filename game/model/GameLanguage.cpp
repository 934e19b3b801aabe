/*
 * Keeps the current language code and derives every font choice from it: the group name and both
 * flags rest on GetLanguageFontBaseId, so only its four codes get a language font group.
 */
#include "game/model/GameLanguage.h"

namespace Mervale {

const char* const LanguageCodes[kLanguageCodeCount] = {"en", "de",    "es", "fr", "it", "nl", "pt",
                                                       "sv", "pt-br", "ru", "ja", "ko", "zh"};

std::string& CurrentLanguageCode() {
    static std::string code;
    return code;
}

int GetLanguageFontBaseId() {
    const std::string& code = CurrentLanguageCode();
    if (code == "ru")
        return 688;
    if (code == "ja")
        return 691;
    if (code == "ko")
        return 694;
    if (code == "zh")
        return 697;
    return -1;
}

std::string GetLanguageFontGroupName() {
    return GetLanguageFontBaseId() >= 0 ? "Fonts_" + CurrentLanguageCode() : std::string();
}

bool NeedsEuFontGroup() {
    // For "ja" the id is 691 and the code is not "ru", so this gives true; for "ru" or an empty
    // code it gives false.
    return GetLanguageFontBaseId() >= 0 && CurrentLanguageCode() != "ru";
}

bool HasLanguageFontGroup() {
    return GetLanguageFontBaseId() >= 0;
}

} // namespace Mervale
