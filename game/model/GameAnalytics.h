// The analytics hooks of the game: screen names and events handed to the platform, which does nothing with them
// in this edition.
#pragma once

#include <string>

namespace Mervale {

// Kinds of analytics record the platform receives.
constexpr int kAnalyticsScreen = 0;
constexpr int kAnalyticsEvent = 1;

// A screen was shown ("MainMenu", "Map", ...).
void LogAnalyticsScreen(const std::string& name);
// An event (category, subcategory, action, label, value), e.g. ("", "Progress", "NumPlays", "NumPlays 0003", 0).
void LogAnalyticsEvent(const std::string& category, const std::string& subcategory, const std::string& action,
                       const std::string& label, int value);

} // namespace Mervale
