/*
 * Passes screen and event records to the application's platform. Both functions do nothing while
 * the application or its platform is absent.
 */
#include "game/model/GameAnalytics.h"

#include "app/LumoAppBase.h"
#include "platform/Platform.h"

namespace Mervale {

void LogAnalyticsScreen(const std::string& name) {
    // A screen record carries only the name; the other fields are empty strings and the value is
    // 0.
    if (Lumo::gApp != nullptr && Lumo::gApp->mPlatform != nullptr)
        Lumo::gApp->mPlatform->LogAnalytics(kAnalyticsScreen, name, std::string(), std::string(), std::string(), 0);
}

void LogAnalyticsEvent(const std::string& category, const std::string& subcategory, const std::string& action,
                       const std::string& label, int value) {
    if (Lumo::gApp != nullptr && Lumo::gApp->mPlatform != nullptr)
        Lumo::gApp->mPlatform->LogAnalytics(kAnalyticsEvent, category, subcategory, action, label, value);
}

} // namespace Mervale
