// The application's resource manager: resources declared in the manifest, loaded by group and looked up by id.
// No manifest reader is present yet, so the manager holds nothing and reports no error.
#pragma once

#include <string>

namespace Lumo {

class LumoAppBase;

class ResourceManager {
public:
    explicit ResourceManager(LumoAppBase* app);
    virtual ~ResourceManager();
    ResourceManager(const ResourceManager&) = delete;
    ResourceManager& operator=(const ResourceManager&) = delete;

    // Reads a resource manifest; false on failure with the reason in the error text.
    virtual bool ParseResourcesFile(const std::string& path);
    // The text of the last failure; empty when there was none.
    const std::string& GetErrorText() const { return mErrorText; }

    LumoAppBase* mApp;
    std::string mErrorText;
};

} // namespace Lumo
