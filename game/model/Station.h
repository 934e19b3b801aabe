// The base of everything that stands on the counter and can hold, make, take or want food: the conveyor
// belt, the assembly robot, the machines, the work plate, the treat tray, the trash can, the tip meter, the
// decorations and every seated customer. The board talks to all of them through these operations.
#pragma once

#include "base/Rect.h"
#include "base/RefCount.h"
#include "game/model/Element.h"

#include <memory>
#include <string>
#include <vector>

namespace Lumo {
class Graphics;
class Image;
} // namespace Lumo

namespace Mervale {

class AvailableItems;
class Item;

class Station : public Element {
public:
    Station();
    ~Station() override;
    Station(const Station&) = delete;
    Station& operator=(const Station&) = delete;

    // Virtual operations, in the order of their slots.
    // Paints the station in the main layer.
    virtual void Draw(Lumo::Graphics& g);
    // Builds the glow picture once; whether a glow is available.
    virtual bool EnsureHighlightImage();
    // Lets a station shift attached pictures after ApplyMove set the move deltas.
    virtual void OnMoved();
    // A click at a board point; true when handled (the board stops at the first station that answers true).
    virtual bool ClickAt(int x, int y);
    // Whether the station takes the item dropped where it is, and how far away (squared pixels).
    virtual bool DropDistance(Item* item, float* distanceSquared);
    virtual bool HitTest();
    virtual void Reset();
    // Re-reads pictures and display state after the pictures were reloaded.
    virtual void Refresh();
    virtual void FlyItemHome();
    // The hit rectangle in translucent red (the board's debug drawing).
    virtual void DrawDebug(Lumo::Graphics& g);
    virtual void DrawOverlay(Lumo::Graphics& g);
    virtual void DrawBackground(Lumo::Graphics& g);
    // Performs (or only tests) a drop; out receives the item handed back or matched.
    virtual bool DropItem(Item* item, bool testOnly, Lumo::RefCountPtr<Item>* out);
    // Adds the station's ready items to the inventory.
    virtual void ReportItems(AvailableItems& inventory);
    virtual void GetItems(std::vector<Item*>& items);
    // The item under a board point, taken out of the station unless peekOnly.
    virtual Lumo::RefCountPtr<Item> PickItemAt(int x, int y, bool peekOnly);
    virtual Lumo::RefCountPtr<Item> TakeItem(Item* item);
    virtual bool HasOverlay();
    // Removes an item being consumed elsewhere; true when it was here.
    virtual bool RemoveItem(Item* item, bool flag);
    virtual void SetPosition(int x, int y);
    // One tick: the flash counter and the highlight fade run down.
    virtual void Update();

    // Flashes for the given number of 40-tick cycles, each 20 ticks dark then 20 lit.
    void Flash(int cycles) { flashCounter = cycles * 40 - 1; }
    // The lit phase of a flash: the counter is positive and (counter / 20) even.
    bool IsFlashLit() const { return flashCounter > 0 && (flashCounter / 20) % 2 == 0; }
    // The maximum, or the fading highlight's share of it.
    int HighlightAlpha(int maximum = 255) const;
    // The glow picture up and to the left of where the station's own picture is drawn at (x, y).
    void DrawHighlight(Lumo::Graphics& g, Lumo::Image* glow, int x, int y);
    // False without an item; else inside the hit rectangle or, without one, inside the item's bounds.
    bool ContainsPoint(Item* item, int x, int y);
    bool CanDrop(Item* item, float* distanceSquared) { return DropDistance(item, distanceSquared); }
    // After the layout reader placed the station: the deltas since the artwork's reference position and
    // since the last move, then OnMoved. Nothing without a reference position.
    void ApplyMove();

    int flashCounter = 0;
    int highlightFade = 0;
    bool highlighted = false;
    std::string name;
    int lastX = -1000;
    int lastY = -1000;
    int moveDeltaX = 0;
    int moveDeltaY = 0;
    bool isNew = false;
    int referenceX = -1000;
    int referenceY = -1000;
    int referenceDeltaX = 0;
    int referenceDeltaY = 0;
    std::unique_ptr<Lumo::Image> highlightImage;
    int x = 0;
    int y = 0;
    Lumo::Rect hitRect;
};

} // namespace Mervale
