#include "resources/ResourceManager.h"

namespace Lumo {

ResourceManager::ResourceManager(LumoAppBase* app) : mApp(app) {}

ResourceManager::~ResourceManager() = default;

bool ResourceManager::ParseResourcesFile(const std::string&) {
    return mErrorText.empty();
}

} // namespace Lumo
