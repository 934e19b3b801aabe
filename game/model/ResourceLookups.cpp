/*
 * Maps resource ids to their names and to the globals that hold loaded images, fonts and sound
 * ids, through ResourceNameTable and ResourceSlotTable, both indexed by id. KindOf reads an id's
 * kind from the prefix of its name, and every slot access casts the slot to the pointer type of
 * that kind only after checking it. Name-to-id lookups use a map filled on first use. Value-to-id
 * lookups use a second map, rebuilt only when ReverseIdMapStale is set. LoadImageById and
 * ReplaceImageById go through the resource manager first and then write the id's slot.
 */
#include "game/model/ResourceLookups.h"

#include "graphics/SharedImageHandle.h"
#include "resources/ResourceManager.h"

#include <cstring>
#include <map>

namespace Mervale {

// Starts false, so FindIdOfResource finds nothing until some code has set this at least once.
bool ReverseIdMapStale = false;

namespace {

// The kinds by prefix of the name, as the binding numbers them.
enum Kind { kNone, kImage, kSound, kFont };

// Ids out of range or without a name give kNone. The slot casts below rely on this check. The
// prefix length passed to strncmp excludes the terminator, e.g. 5 for "FONT_".
Kind KindOf(ResourceId id) {
    if (id < 0 || id >= RESOURCE_TABLE_SIZE || ResourceNameTable[id] == nullptr)
        return kNone;
    const char* name = ResourceNameTable[id];
    if (std::strncmp(name, "IMAGE_", 6) == 0)
        return kImage;
    if (std::strncmp(name, "SOUND_", 6) == 0)
        return kSound;
    if (std::strncmp(name, "FONT_", 5) == 0)
        return kFont;
    return kNone;
}

// The value an id's global holds, widened to one integer of pointer width.
intptr_t HeldValue(ResourceId id) {
    // Reads the slot through the type of its kind. A sound id is widened to the same integer width
    // as the pointers, and kNone gives 0.
    switch (KindOf(id)) {
    case kImage:
        return reinterpret_cast<intptr_t>(*static_cast<Lumo::Image**>(ResourceSlotTable[id]));
    case kFont:
        return reinterpret_cast<intptr_t>(*static_cast<Lumo::Font**>(ResourceSlotTable[id]));
    case kSound:
        return intptr_t(*static_cast<int32_t*>(ResourceSlotTable[id]));
    case kNone:
        break;
    }
    return 0;
}

std::map<std::string, ResourceId>& NameMap() {
    // A function-local static is built on first call, so it is ready even when the lookup runs
    // during another file's static initialisation.
    static std::map<std::string, ResourceId> map;
    return map;
}

std::map<intptr_t, ResourceId>& ValueMap() {
    static std::map<intptr_t, ResourceId> map;
    return map;
}

} // namespace

ResourceId FindResourceIdByName(const std::string& name) {
    std::map<std::string, ResourceId>& map = NameMap();
    // Filled once. When two ids share a name, the later assignment wins, so the map keeps the
    // higher id.
    if (map.empty()) {
        for (ResourceId id = 0; id < RESOURCE_TABLE_SIZE; ++id) {
            if (ResourceNameTable[id] != nullptr)
                map[ResourceNameTable[id]] = id;
        }
    }
    auto found = map.find(name);
    return found != map.end() ? found->second : RESOURCE_ID_NONE;
}

std::string FindResourceNameById(ResourceId id) {
    // The unsigned cast folds negative ids into the too-large range, e.g. -1 becomes 4294967295,
    // so one comparison rejects both.
    const uint32_t index = uint32_t(id);
    if (index >= uint32_t(RESOURCE_TABLE_SIZE) || ResourceNameTable[index] == nullptr)
        return std::string();
    return ResourceNameTable[index];
}

Lumo::Image* LoadImageById(Lumo::ResourceManager* manager, ResourceId id) {
    Lumo::Image** slot = FetchImageSlotById(id);
    if (slot == nullptr)
        return nullptr;
    // The slot takes whatever image the handle holds, null included, and the caller gets the same
    // value back.
    Lumo::SharedImageHandle handle = manager->GetImage(ResourceNameTable[id]);
    *slot = handle.GetImage();
    return *slot;
}

void ReplaceImageById(Lumo::ResourceManager* manager, ResourceId id, Lumo::Image* image) {
    Lumo::Image** slot = FetchImageSlotById(id);
    if (slot == nullptr)
        return;
    // The slot is written after the manager call whatever that call did with the image.
    manager->ReplaceImage(ResourceNameTable[id], image);
    *slot = image;
}

Lumo::Image** FetchImageSlotById(ResourceId id) {
    return KindOf(id) == kImage ? static_cast<Lumo::Image**>(ResourceSlotTable[id]) : nullptr;
}

Lumo::Font** FetchFontSlotById(ResourceId id) {
    return KindOf(id) == kFont ? static_cast<Lumo::Font**>(ResourceSlotTable[id]) : nullptr;
}

int32_t* FetchSoundSlotById(ResourceId id) {
    return KindOf(id) == kSound ? static_cast<int32_t*>(ResourceSlotTable[id]) : nullptr;
}

ResourceId FindIdOfResource(intptr_t value) {
    std::map<intptr_t, ResourceId>& map = ValueMap();
    // Each rebuild walks the ids upward and overwrites equal keys, so the highest id holding a
    // value wins. Unloaded images (null) and sound id 0 all share key 0.
    if (ReverseIdMapStale) {
        ReverseIdMapStale = false;
        map.clear();
        for (ResourceId id = 0; id < RESOURCE_TABLE_SIZE; ++id) {
            if (KindOf(id) != kNone)
                map[HeldValue(id)] = id;
        }
    }
    auto found = map.find(value);
    return found != map.end() ? found->second : RESOURCE_ID_NONE;
}

ResourceId FindIdOfImage(const Lumo::Image* image) {
    // The pointer becomes the same integer key that HeldValue stored for image slots.
    return FindIdOfResource(reinterpret_cast<intptr_t>(image));
}

ResourceId FindIdOfFont(const Lumo::Font* font) {
    return FindIdOfResource(reinterpret_cast<intptr_t>(font));
}

ResourceId FindIdOfSound(int32_t soundId) {
    return FindIdOfResource(intptr_t(soundId));
}

} // namespace Mervale
