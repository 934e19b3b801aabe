#include "game/app/ResourceRebind.h"

#include "base/KivParser.h"
#include "game/app/MyApp.h"
#include "game/model/ResourceLookups.h"
#include "resources/ResourceManager.h"

namespace Mervale {

namespace {

// While it exists, cancelling the manifest's retry box does not end the process at once: the reload fails and
// the game ends in order (the message, the saves, then status 1). The application's own hook comes back after.
class DeferredParseExit {
public:
    DeferredParseExit() {
        Lumo::KivParser::SetExitHook([](int) {});
    }
    ~DeferredParseExit() {
        Lumo::KivParser::SetExitHook([](int status) {
            if (Lumo::gApp != nullptr)
                Lumo::gApp->TerminateApp(status);
        });
    }
};

} // namespace

bool RebindAllResources(Lumo::ResourceManager* manager, bool all) {
    bool reloaded;
    {
        DeferredParseExit deferred;
        reloaded = manager->ReloadResources(all);
    }
    if (!reloaded) {
        if (MyApp* app = GetMyApp())
            app->EndAfterSaves(manager->GetErrorText().ToStdString());
        return false;
    }
    for (const Lumo::ResourceManager::ResPtr& record : manager->GetAllResources()) {
        if (!all && !record->mReload)
            continue;
        const ResourceId id = FindResourceIdByName(record->mId);
        if (id == RESOURCE_ID_NONE)
            continue;
        switch (record->mType) {
        case Lumo::ResourceManager::TYPE_IMAGE:
            if (Lumo::Image** slot = FetchImageSlotById(id))
                *slot = static_cast<Lumo::ResourceManager::ImageRes*>(record.Get())->mImage.GetImage();
            break;
        case Lumo::ResourceManager::TYPE_SOUND:
            if (int32_t* slot = FetchSoundSlotById(id))
                *slot = static_cast<Lumo::ResourceManager::SoundRes*>(record.Get())->mSoundId;
            break;
        case Lumo::ResourceManager::TYPE_FONT:
            if (Lumo::Font** slot = FetchFontSlotById(id))
                *slot = static_cast<Lumo::ResourceManager::FontRes*>(record.Get())->mFont;
            break;
        default:
            break;
        }
    }
    if (manager->HadError() && Lumo::gApp != nullptr)
        Lumo::gApp->ShowResourceError(false);
    return true;
}

} // namespace Mervale
