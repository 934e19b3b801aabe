// The board's tutorial step machine, as the board calls it. This is the inactive stand-in: no tutorial ever
// runs, so every question answers as outside a tutorial and every notification does nothing.
#pragma once

namespace Lumo {
class Graphics;
}

namespace Mervale {

class Item;
class LevelBoard;
class Station;

class TutorialMgr2 {
public:
    explicit TutorialMgr2(LevelBoard* owner) : board(owner) {}
    virtual ~TutorialMgr2();

    bool IsActive() const { return false; }
    void StartForLevel() {}
    void StartTutorialByIndex(int index) { (void)index; }
    void Update() {}
    void Draw(Lumo::Graphics& g) { (void)g; }
    void DrawTop(Lumo::Graphics& g) { (void)g; }
    void Redisplay() {}

    // Gates of the running step; all open outside a tutorial.
    bool AllowsStationClicks() const { return true; }
    bool AllowsAutoServe() const { return true; }
    bool AllowsBeltDrop() const { return false; }
    bool IsPickSourceAllowed(Station* station, Item* item) const {
        (void)station;
        (void)item;
        return true;
    }
    bool IsDropTargetAllowed(Station* station, Item* item) const {
        (void)station;
        (void)item;
        return true;
    }

    // Notifications.
    void OnItemMoved() {}
    void OnItemServed(Item* item, bool fromAfar) {
        (void)item;
        (void)fromAfar;
    }
    void OnCustomerLeft() {}
    void OnTrash(Item* item) { (void)item; }
    // A machine took an item to fill, and finished it.
    void OnMachineFilled(Station* machine) { (void)machine; }
    void OnMachineDone(Station* machine) { (void)machine; }

    LevelBoard* board;
};

} // namespace Mervale
