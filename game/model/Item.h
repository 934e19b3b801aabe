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

class Item : public Element {
public:
    explicit Item(int itemType);
    ~Item() override;
    Item(const Item&) = delete;
    Item& operator=(const Item&) = delete;

    // Virtual operations, in the order of their slots.
    virtual void Draw(Lumo::Graphics& g);
    // Makes the glow image exist; true when there is one.
    virtual bool EnsureCachedImage();
    // The picture's pixel under the board point has alpha of 33 or more.
    virtual bool HitTestPixel(int px, int py);
    virtual void StopFlash();
    // The point lies in GetBounds (left and top inclusive).
    virtual bool HitTestBounds(int px, int py);
    virtual void Relayout();
    virtual void DrawDebug(Lumo::Graphics& g);
    // A new item of the same kind with this one's state (and, for composites, copies of the parts).
    virtual Item* Clone();
    // The exact picture rectangle widened for flairs and power-up markers.
    virtual Lumo::Rect GetDrawBounds();
    virtual void InvalidateCachedImage();
    // The picture rectangle; unless exact, widened to at least 40 x 40 around itself.
    virtual Lumo::Rect GetBounds(bool exact = false);
    virtual int GetPartCount() const;
    virtual bool IsKeptFromBelt() const;
    virtual int GetTopOffset() const;
    // The hot spot on the board.
    virtual Lumo::Vector2 GetCenter() const;
    virtual int GetValue() const;
    virtual bool IsComplex() const;
    // Serving equality: same logical type and flairs (and, for composites, parts).
    virtual bool SameAs(const Item& other) const;
    virtual bool IsFlashing() const;
    virtual bool HasFlair() const;
    virtual bool IsPlaceable() const;
    virtual void SetKeptFromBelt(bool kept);
    // One tick: fizz, flash and power-up timers.
    virtual void Update();

    void SetDisplayType(int newDisplayType);
    void SetType(int newType);
    void SetPosition(float px, float py);
    void CreateFizz();

    void AddFlair(int bit);
    void AddFlairs(int mask);
    void ClearFlairs();
    bool HasFlairs(int mask) const { return (flairMask & mask) == mask; }

    void AddPowerUp(int kind, int ticks);
    void TransferPowerUpsFrom(Item& source);

    void StartFlairFlash(int bits);
    // Flashes on b the flairs that b has and a lacks, else on a those that a has and b lacks; false when the
    // masks are equal.
    static bool FlashFlairDifference(Item& a, Item& b);

    void CopyStateTo(Item& target);

    int GetTopOffsetWithFlairs() const;
    float DistanceSquaredTo(const Lumo::Vector2& point) const;
    int CentreDistanceSquared(int px, int py);
    bool Overlaps(Item& other, int margin);

    void DrawFizz(Lumo::Graphics& g);
    void DrawWithHooks(Lumo::Graphics& g);
    void DrawPowerUps(Lumo::Graphics& g, int px, int py);
    void DrawPowerUpMarkers(Lumo::Graphics& g);
    void DrawContainerBack(Lumo::Graphics& g);
    void DrawContainerFront(Lumo::Graphics& g);
    static void DrawCondimentIcons(Item& anchor, Lumo::Graphics& g, int flairBits, bool isHighlighted, bool isFlashOn,
                                   int flashingFlairs);
    // Draws the item into an off-screen picture and outlines it; nothing when the glow exists.
    void BuildGlowFromRendering();
    // Deletes the glow image (unless it is a named file image).
    void DropGlow();

    // The coordinate record of the display type, and of the logical type.
    const CoordRecord& DisplayRecord() const;
    const CoordRecord& TypeRecord() const;

    // Fields, in the declared order of the item.
    float sortKey = -1.0f;
    Lumo::RefCountPtr<BubbleSystem> fizz;
    int displayType;
    int flashFlairs = 0;
    int flashTimer = 0;
    bool flashOn = false;
    std::set<int> flairs;
    int flairMask = 0;
    bool highlighted = false;
    bool isPart = false;
    int powerUpCount = 0;
    std::unique_ptr<Lumo::Image> glowImage;
    int powerUpTimers[kPowerUpKindCount] = {0, 0, 0, 0};
    int falling = 0;
    int type;
    float vx = 0;
    float vy = 0;
    float x = 0;
    float y = 0;
    bool showFizz = true;

protected:
    void DrawFlairs(Lumo::Graphics& g, float left, float top);
    void DrawFlair(Lumo::Graphics& g, int bit, float left, float top);
};

// Drawing switches: the served look of order items (pictures taken as private greyed copies), and the
// rendering of an item into its glow (power-up markers left out, the robot drawn as its body only).
extern bool DrawPictureCopies;
extern bool GlowRenderSwitch;

} // namespace Mervale
