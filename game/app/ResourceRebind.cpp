#include "game/app/ResourceRebind.h"

#include "game/app/MyApp.h"
#include "game/model/ResourceLookups.h"
#include "resources/ResourceManager.h"

namespace Mervale {

bool RebindAllResources(Lumo::ResourceManager* manager, bool all) {
    if (!manager->ReloadResources(all)) {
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
