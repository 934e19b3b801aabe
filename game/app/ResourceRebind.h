// Every resource again after the manifest was read anew: the game's resource-reloading debug key.
#pragma once

namespace Lumo {
class ResourceManager;
} // namespace Lumo

namespace Mervale {

// Parses the manifest again and reloads the resources marked "reload" (every one with all), then stores each
// declared resource's image, font or sound id into its global. A manifest that no longer parses ends the game
// after its message and the saves, and the answer is false; resources that failed to load again are shown in a
// message and bound with the manager's stand-ins.
bool RebindAllResources(Lumo::ResourceManager* manager, bool all);

} // namespace Mervale
