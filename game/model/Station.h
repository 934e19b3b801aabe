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

// The manual below gives, for each operation, who calls it, when, and what the base does. The board calls the
// stations on the main thread, in its station order (layout order, then the seated customers in seating order),
// from its tick, its drawing and its input handling. Positions are board pixels of the 800 by 600 counter; times
// are game ticks (100 per second). The base is a station that shows nothing, holds nothing and takes nothing.
class Station : public Element {
public:
    // Every field at its listed default; the count starts at 0 (hold stations in RefCountPtr).
    Station();
    // Deletes the glow picture.
    ~Station() override;
    Station(const Station&) = delete;
    Station& operator=(const Station&) = delete;

    // Virtual operations, in the order of their slots.
    // Paints the station in the main layer: Board::Draw, every frame, in station order, before the customers'
    // order bubbles. Base: nothing.
    virtual void Draw(Lumo::Graphics& g);
    // Builds the glow picture into highlightImage once (MakeGlowImage with GlowSize, in GlowColor unless the
    // class uses another) and answers whether a glow is available; the class's Draw asks it before DrawHighlight.
    // Base: false.
    virtual bool EnsureHighlightImage();
    // Lets a station shift attached pictures by moveDeltaX, moveDeltaY after ApplyMove set the move deltas.
    // Base: nothing.
    virtual void OnMoved();
    // A click at a board point; true when handled. The board offers a press that picked nothing up (and, in a
    // drop, each station that is not the nearest taker) in station order and stops at the first that answers
    // true (a machine's button, a tray, a customer). Base: false.
    virtual bool ClickAt(int x, int y);
    // Whether the station takes the item dropped where it is, and how far away (squared pixels, written to
    // *distanceSquared); the board asks every station in the hover preview and on each drop, and drops on the
    // nearest taker. Base: false.
    virtual bool DropDistance(Item* item, float* distanceSquared);
    // Whether the station itself is under the pointer, asked by the board's hover and drop preview when no item
    // answers; no station answers true. Base: false.
    virtual bool HitTest();
    // Empties the station; nothing in the game calls it, since every level builds new stations. Base: nothing.
    virtual void Reset();
    // Re-reads pictures and display state after the pictures were reloaded (Board::RefreshAfterReload, on every
    // station). Base: nothing.
    virtual void Refresh();
    // A machine's hook that sends its item back from the board's shared drop point to its place, as a flight; no
    // board operation calls it. Base: nothing.
    virtual void FlyItemHome();
    // The board's debug drawing (stations drawn with their hit areas), after the overlays. Base: the hit rectangle
    // in translucent red (0xFF0000, alpha 96).
    virtual void DrawDebug(Lumo::Graphics& g);
    // Paints over the customers' order bubbles (items in flight, animations): Board::Draw, every frame, for the
    // stations whose HasOverlay answered true in that frame. Base: nothing.
    virtual void DrawOverlay(Lumo::Graphics& g);
    // Paints the station's part of the room layer: the board draws it once per level into its backdrop, and
    // every frame while a new station's 150-tick spotlight runs. Base: nothing.
    virtual void DrawBackground(Lumo::Graphics& g);
    // Performs (or, with testOnly, only tests) a drop on the station that DropDistance chose: the hover preview
    // tests, a press drops. out, when not null, receives the item handed back to the hand or matched; true when
    // the station takes the item. Base: false.
    virtual bool DropItem(Item* item, bool testOnly, Lumo::RefCountPtr<Item>* out);
    // Adds the station's ready items to the inventory (AvailableItems::AddItem): Board::ReportItems, for the
    // assembly robot, the serving robot and the item creators. Base: adds nothing.
    virtual void ReportItems(AvailableItems& inventory);
    // Appends the items the station holds (Board::CollectItems). Base: adds nothing.
    virtual void GetItems(std::vector<Item*>& items);
    // The item under a board point, taken out of the station unless peekOnly; null when none. The board's hover
    // search asks every station with peekOnly set and takes the item through TakeItem. Base: null.
    virtual Lumo::RefCountPtr<Item> PickItemAt(int x, int y, bool peekOnly);
    // Takes the given item (the one PickItemAt offered) out of the station for the player's hand, on a press
    // (Board::PickUpItem); null when it is not here. Base: null.
    virtual Lumo::RefCountPtr<Item> TakeItem(Item* item);
    // Asked by Board::Draw right after the station's Draw: true has DrawOverlay run in this frame. Base: false.
    virtual bool HasOverlay();
    // Removes an item being consumed elsewhere (the serving robot gathers it); true when it was here.
    // Board::RemoveItem offers it to every station in order until one answers true; alsoUnfinished lets a machine
    // give up an item it has not finished. Base: false.
    virtual bool RemoveItem(Item* item, bool alsoUnfinished);
    // Places the station's anchor: the layout reader (then ApplyMove), a customer being seated or sliding, the
    // belt placing its robot and trash can. Overrides also set drawOrder and move the items they hold. Base:
    // stores x and y.
    virtual void SetPosition(int x, int y);
    // One tick: Board::Tick, in station order (the layout stations, then the seated customers); overrides
    // normally call it first. Base: the flash counter and the highlight fade run down (never below 0).
    virtual void Update();

    // Flashes for the given number of 40-tick cycles, each 20 ticks dark then 20 lit; the tutorial points at
    // stations with it, and a class shows the lit phases in its Draw (IsFlashLit).
    void Flash(int cycles) { flashCounter = cycles * 40 - 1; }
    // The lit phase of a flash: the counter is positive and (counter / 20) even.
    bool IsFlashLit() const { return flashCounter > 0 && (flashCounter / 20) % 2 == 0; }
    // The maximum, or the fading highlight's share of it; 255 for a glow, smaller maxima (64, 96) for the
    // brightening of a picture.
    int HighlightAlpha(int maximum = 255) const;
    // The glow picture up and to the left of where the station's own picture is drawn at (x, y): green, at
    // HighlightAlpha; from the class's Draw, before the picture.
    void DrawHighlight(Lumo::Graphics& g, Lumo::Image* glow, int x, int y);
    // False without an item; else inside the hit rectangle (left and top edges in) or, without one, inside the
    // item's bounds; the stations' PickItemAt ask it.
    bool ContainsPoint(Item* item, int x, int y);
    // The drop test of the stations that take items within a circle: true when the item's position lies less
    // than radius pixels from the station's (x, y), with the squared distance written where asked.
    bool WithinDropRadius(const Item& item, float radius, float* distanceSquared) const;
    // The board's non-virtual entry to DropDistance.
    bool CanDrop(Item* item, float* distanceSquared) { return DropDistance(item, distanceSquared); }
    // After the layout reader placed the station: the deltas since the artwork's reference position and
    // since the last move, then OnMoved. Nothing without a reference position.
    void ApplyMove();

    // Ticks of flashing left (Flash); Update counts it down.
    int flashCounter = 0;
    // Ticks of a fading highlight left (HighlightAlpha); Update counts it down. Nothing starts one yet.
    int highlightFade = 0;
    // Set by the board while the pointer hovers this station as the target of a pick or drop.
    bool highlighted = false;
    // The station's kind for level set-up and the tutorial: "customer", "belt", "trash", else the layout entry's id.
    std::string name;
    // x at the last ApplyMove; -1000: never placed.
    int lastX = -1000;
    // y at the last ApplyMove; -1000: never placed.
    int lastY = -1000;
    // x less lastX, set by ApplyMove for OnMoved.
    int moveDeltaX = 0;
    // y less lastY, set by ApplyMove for OnMoved.
    int moveDeltaY = 0;
    // Set by level set-up on a station new in this level: it blinks during the level's first 150 ticks.
    bool isNew = false;
    // x at which the station's artwork is designed (the layout reader, the machine builders); -1000: none.
    int referenceX = -1000;
    // y at which the station's artwork is designed; -1000: none.
    int referenceY = -1000;
    // x less referenceX, set by ApplyMove: pictures laid out at fixed coordinates are drawn shifted by it.
    int referenceDeltaX = 0;
    // y less referenceY, set by ApplyMove.
    int referenceDeltaY = 0;
    // The glow picture EnsureHighlightImage builds; owned.
    std::unique_ptr<Lumo::Image> highlightImage;
    // The station's anchor on the board, set by SetPosition.
    int x = 0;
    // The anchor's y.
    int y = 0;
    // Where the station itself counts as hit, in board pixels; a width of 0 or less means none, and the item's
    // bounds are asked instead (ContainsPoint).
    Lumo::Rect hitRect;
};

} // namespace Mervale
