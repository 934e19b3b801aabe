// The resource ids by number beside their globals: names and numbers looked up both ways, one image loaded by
// id, an image replaced by id, the address of an id's global, and the id whose global holds a value.
#pragma once

#include "game/model/ResourceIds.h"

#include <cstdint>
#include <string>

namespace Lumo {
class Font;
class Image;
class ResourceManager;
} // namespace Lumo

namespace Mervale {

// Set by every group binder before its first fetch; FindIdOfResource clears it when it rebuilds its map.
extern bool ReverseIdMapStale;

// The id of exactly that name (case-sensitive); RESOURCE_ID_NONE when no id bears it.
ResourceId FindResourceIdByName(const std::string& name);
// The id's name; empty for the unused number and for any number outside 0..699.
std::string FindResourceNameById(ResourceId id);

// Asks the manager for the id's image, loading it when it is declared but not loaded, stores it (null when the
// manager has none) into the id's global and returns it. An id that is no image id stores nothing and gives null.
Lumo::Image* LoadImageById(Lumo::ResourceManager* manager, ResourceId id);
// Hands the image to the manager's record of the id, then stores it into the id's global whether the manager
// took it or not. Nothing for an id that is no image id.
void ReplaceImageById(Lumo::ResourceManager* manager, ResourceId id, Lumo::Image* image);

// The address of the id's global of that kind; null for an id that is not of the kind (or no id).
Lumo::Image** FetchImageSlotById(ResourceId id);
Lumo::Font** FetchFontSlotById(ResourceId id);
int32_t* FetchSoundSlotById(ResourceId id);

// The highest id whose global holds the value (pointers and sound ids compared as one pointer-wide integer, so
// null and sound id 0 are the same key); RESOURCE_ID_NONE when none does. The map behind it is rebuilt only
// after a binder ran, so values stored since by other means are found only then.
ResourceId FindIdOfResource(intptr_t value);
ResourceId FindIdOfImage(const Lumo::Image* image);
ResourceId FindIdOfFont(const Lumo::Font* font);
ResourceId FindIdOfSound(int32_t soundId);

} // namespace Mervale
