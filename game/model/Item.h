// One piece of food or packaging on the counter: its logical and display type, position, flairs, power-ups,
// flash state and glow, and how it is drawn, hit, compared and priced. Composite and special items derive
// from it.
#pragma once

#include "base/Rect.h"
#include "base/RefCount.h"
#include "base/Vector.h"
#include "game/model/Element.h"
#include "game/model/ItemType.h"

#include <memory>
#include <set>

namespace Lumo {
class Graphics;
class Image;
} // namespace Lumo

namespace Mervale {

class BubbleSystem;
struct CoordRecord;

// The manual below gives, for each operation, who calls it, when, and what the base does. The board, the stations,
// the customers and the fly manager call items on the main thread, from the board's tick and drawing. Positions
// are board pixels as floats (truncated when drawn); times are game ticks (100 per second). Items are counted:
// the count starts at 0 and holders keep them in RefCountPtr.
class Item : public Element {
public:
    // Logical and display type itemType (the numbers of ItemType.h), every other field at its listed default.
    explicit Item(int itemType);
    // Drops the glow and releases the fizz.
    ~Item() override;
    Item(const Item&) = delete;
    Item& operator=(const Item&) = delete;

    // Virtual operations, in the order of their slots.
    // Paints the item at its position: the stations, the customers' order bubbles, the fly manager and the board's
    // hand, every frame. Base: the glow and a brightened copy while highlighted or flashing whole, the picture,
    // the fizz, the flairs with their condiment icons, and the power-up markers.
    virtual void Draw(Lumo::Graphics& g);
    // Makes the glow image exist; true when there is one. Draw asks it while the item is lit. Base: the outline
    // of the plain picture, or of a rendering (BuildGlowFromRendering) with flairs, power-ups or types above 72;
    // always true.
    virtual bool EnsureCachedImage();
    // The picture's pixel under the board point has alpha of 33 or more: the belt and the board's hover prefer
    // items hit on an opaque pixel.
    virtual bool HitTestPixel(int px, int py);
    // Ends a flash at once (a customer served the item). Base: flashTimer 0, flashOn false, flashFlairs 0.
    virtual void StopFlash();
    // The point lies in GetBounds (left and top inclusive): the stations' picks and Station::ContainsPoint ask it.
    virtual bool HitTestBounds(int px, int py);
    // Lays a composite's parts out again after the pictures were reloaded (Board::RefreshAfterReload on the held
    // item, Customer::Refresh on its wanted items). Base: nothing.
    virtual void Relayout();
    // The belt's debug drawing: GetBounds in translucent green (0x00FF00, alpha 96) with a 3 by 3 black mark at
    // its centre.
    virtual void DrawDebug(Lumo::Graphics& g);
    // A new item of the same kind with this one's state (and, for composites, copies of the parts); the caller
    // holds it. A composite clones its parts through it.
    virtual Item* Clone();
    // The exact picture rectangle widened for flairs and power-up markers: where Draw puts the glow, and the size
    // of the rendering a glow is built from.
    virtual Lumo::Rect GetDrawBounds();
    // Drops the glow (a leaving customer does it for its wanted items). Base: DropGlow.
    virtual void InvalidateCachedImage();
    // The picture rectangle; unless exact, widened to at least 40 x 40 around itself (the area in which the
    // stations, the trash can and the customers hit and accept the item).
    virtual Lumo::Rect GetBounds(bool exact = false);
    // The number of parts of a composite. Base: 0.
    virtual int GetPartCount() const;
    // A composite's kept-from-belt flag (SetKeptFromBelt). Base: false.
    virtual bool IsKeptFromBelt() const;
    // How far the picture reaches above the position, in pixels (the customer's order layout). Base: oy of the
    // display type's coordinate record.
    virtual int GetTopOffset() const;
    // The hot spot on the board: the position plus the logical type's hotx, hoty; the belt's drop test.
    virtual Lumo::Vector2 GetCenter() const;
    // The money value: the display type's price (the logical type's when that is 0) plus each flair's price;
    // composites add their parts. The customer's payment and the trash deduction.
    virtual int GetValue() const;
    // Whether the item is a composite (CombineItems takes it as the base). Base: false.
    virtual bool IsComplex() const;
    // Serving equality: same logical type and flairs (and, for composites, parts); a customer matches an offered
    // item against its order lines with it.
    virtual bool SameAs(const Item& other) const;
    // Whether the item is in a lit flash phase. Base: flashOn.
    virtual bool IsFlashing() const;
    // Whether the item carries flairs (a composite: or more than one part); the board marks only a flair-free
    // item taken from the belt as kept from it. Base: the flair set is not empty.
    virtual bool HasFlair() const;
    // Whether the item can be put down as food: the belt and the trash can refuse the others (the robot and the
    // sample tray). Base: true.
    virtual bool IsPlaceable() const;
    // Sets a composite's kept-from-belt flag (the board, after a combine on the belt). Base: nothing.
    virtual void SetKeptFromBelt(bool kept);
    // One tick: fizz, flash and power-up timers. The holder runs it for the items it holds (the belt, machines,
    // the work plate, customers' orders, the board's hand).
    virtual void Update();

    // A different look (picture and coordinate record) for the same logical type; drops the glow.
    void SetDisplayType(int newDisplayType);
    // Changes what the item is, logical and display type (a filling machine turns a container into its product);
    // drops the glow.
    void SetType(int newType);
    // Moves the item; while sortKey is set, also drawOrder = int(py + 80).
    void SetPosition(float px, float py);
    // Gives the item, once, the rising bubbles of the drink product (41 to 48), placed by the product's
    // coordinate record; any other product gives none. A cup being filled takes those of what it becomes.
    void CreateFizz(int product);
    // The bubbles of the item's own look.
    void CreateFizz() { CreateFizz(displayType); }

    // Adds a flair bit (adding one twice keeps one); drops the glow.
    void AddFlair(int bit);
    // AddFlair for every set bit of 0 to 19.
    void AddFlairs(int mask);
    // Removes every flair; drops the glow.
    void ClearFlairs();
    // Every bit of mask is among the flairs.
    bool HasFlairs(int mask) const { return (flairMask & mask) == mask; }

    // Starts power-up kind (0 cookie, 1 happy, 2 money, 3 speed) for ticks; a running one is only ever raised.
    // Ticks of 0 or less and unknown kinds do nothing. Starting one drops the glow.
    void AddPowerUp(int kind, int ticks);
    // Moves the source's running power-ups onto this item (a topping or part joining it); the source keeps none.
    void TransferPowerUpsFrom(Item& source);

    // Flashes for 100 ticks, lit and dark by turns for 20 ticks each, lit first: the flairs in bits, or the
    // whole item for 0.
    void StartFlairFlash(int bits);
    // Flashes on b the flairs that b has and a lacks, else on a those that a has and b lacks; false when the
    // masks are equal.
    static bool FlashFlairDifference(Item& a, Item& b);

    // Copies the look, position, velocity, sortKey, power-ups, isPart and flairs to target (Clone); the target's
    // flash, highlight, falling and showFizz stay, and a drink gets its own fizz.
    void CopyStateTo(Item& target);

    // GetTopOffset, plus 10 with a condiment or a cherry (the customer's order layout).
    int GetTopOffsetWithFlairs() const;
    // The squared distance from the position to the point.
    float DistanceSquaredTo(const Lumo::Vector2& point) const;
    // The squared distance from the centre of GetBounds to the point, truncated.
    int CentreDistanceSquared(int px, int py);
    // Both GetBounds, grown by margin on every side, overlap (touching edges do not): the belt's combine test.
    bool Overlaps(Item& other, int margin);

    // The bubbles at the item's position (Draw runs it while showFizz is set).
    void DrawFizz(Lumo::Graphics& g);
    // Draw between the large-screen layout's touch-hint and item hooks (off in this edition: plain Draw); the belt,
    // the work plate and the fly manager draw their items through it.
    void DrawWithHooks(Lumo::Graphics& g);
    // The power-up markers centred on (px, py) plus the record's marker point, 16 pixels apart, blinking in their
    // last 300 ticks; nothing while GlowRenderSwitch is set.
    void DrawPowerUps(Lumo::Graphics& g, int px, int py);
    // DrawPowerUps at the position (10 lower for a sandwich) when the item carries power-ups; the machines.
    void DrawPowerUpMarkers(Lumo::Graphics& g);
    // The container's back picture where the item's picture goes, if its display type has one; the filling
    // machines draw the back, the fill animation, then the front.
    void DrawContainerBack(Lumo::Graphics& g);
    // The container's front picture, likewise.
    void DrawContainerFront(Lumo::Graphics& g);
    // The ketchup, mustard and mayonnaise icons of flairBits (and a snack tray's dip cup), centred on the
    // anchor's icon point, lit and outlined in red by the flash state given; Draw and the composites.
    static void DrawCondimentIcons(Item& anchor, Lumo::Graphics& g, int flairBits, bool isHighlighted, bool isFlashOn,
                                   int flashingFlairs);
    // Draws the item into an off-screen picture and outlines it; nothing when the glow exists.
    void BuildGlowFromRendering();
    // Deletes the glow image (unless it is a named file image).
    void DropGlow();

    // The coordinate record of the display type (picture origin, icon and marker points, brightness).
    const CoordRecord& DisplayRecord() const;
    // The coordinate record of the logical type (its price, its hot spot).
    const CoordRecord& TypeRecord() const;

    // Fields, in the declared order of the item.
    // The item's belt position (an index into the belt's path points); -1 off the belt.
    float sortKey = -1.0f;
    // The rising bubbles of a drink (CreateFizz); none for other items.
    Lumo::RefCountPtr<BubbleSystem> fizz;
    // The look: picture 361 + displayType and the display coordinate record.
    int displayType;
    // The flair bits that flash; 0 while the whole item flashes.
    int flashFlairs = 0;
    // Ticks of flashing left.
    int flashTimer = 0;
    // The flash is in a lit phase.
    bool flashOn = false;
    // The flair bits, ascending (hot fudge 1, sprinkles 2, ketchup 4, mustard 8, mayonnaise 16, cherry 256).
    std::set<int> flairs;
    // The bitwise OR of flairs.
    int flairMask = 0;
    // Under the pointer or otherwise singled out (the board, stations, customers): drawn with its glow, brightened.
    bool highlighted = false;
    // A part of a composite: draws neither its own glow nor condiment icons.
    bool isPart = false;
    // The number of powerUpTimers above 0.
    int powerUpCount = 0;
    // The outline picture EnsureCachedImage builds; dropped whenever the look changes.
    std::unique_ptr<Lumo::Image> glowImage;
    // Ticks left of each power-up, by kind.
    int powerUpTimers[kPowerUpKindCount] = {0, 0, 0, 0};
    // The trash can's flag: 0 while the item rises to the rim, 1 once it drops in.
    int falling = 0;
    // The logical type: what the item is, compared in serving, part rules and pricing.
    int type;
    // Horizontal speed while the trash can moves the item, pixels per tick.
    float vx = 0;
    // Vertical speed, likewise.
    float vy = 0;
    // Where the origin (ox, oy) of the display type's coordinate record lies, board pixels.
    float x = 0;
    // The position's y.
    float y = 0;
    // The fizz is drawn only while set (a customer clears it on the items of its order).
    bool showFizz = true;

protected:
    // Every flair's picture in ascending order, then, unless the item is a part, its condiment icons.
    void DrawFlairs(Lumo::Graphics& g, float left, float top);
    // One flair's picture for the display type (sundaes, the sprinkles cup), brightened or outlined by the flash
    // state; other pairs draw nothing.
    void DrawFlair(Lumo::Graphics& g, int bit, float left, float top);
};

// Drawing switches, false at start.
// The served look of order items (pictures taken as private greyed copies): set by the customer's order drawing
// around each copy of an item already served.
extern bool DrawPictureCopies;
// The rendering of an item into its glow (power-up markers left out, the robot drawn as its body only): set only
// while BuildGlowFromRendering draws.
extern bool GlowRenderSwitch;

} // namespace Mervale
