// A guest at one counter place: a station the board puts into its list when the guest sits down. It walks in,
// shows its order, waits against its patience thresholds (growing impatient from the impatience start), is served
// line by line through the board's drop road, auto-serve or the tip meter's robot, pays base and tip, and walks
// out. Drawing (the diner, the order bubble, the patience meter, flights and hearts) is in CustomerDraw.cpp.
#pragma once

#include "game/data/CustomerBase.h"
#include "graphics/ImageAnimInfo.h"

#include <memory>
#include <vector>

namespace Lumo {
class Graphics;
}

namespace Mervale {

class AvailableItems;
class Board;

struct HeartParticle {
    float x = 0;
    float y = 0;
    // Negative while not yet shown.
    int age = 0;
    int life = 50;
    int phase = 0;
};

class Customer : public CustomerBase {
public:
    Customer();
    ~Customer() override;

    // Station operations.
    void Draw(Lumo::Graphics& g) override;
    bool ClickAt(int px, int py) override;
    // Accepts when the item's bounds overlap the 150 x 96 box around the customer (which holds the order bubble)
    // or the diner picture as drawn: the diner stands below and left of the box, so the box alone misses most
    // of the figure a player drops on.
    bool DropDistance(Item* item, float* distanceSquared) override;
    bool DropItem(Item* item, bool testOnly, Lumo::RefCountPtr<Item>* out) override;
    Lumo::RefCountPtr<Item> PickItemAt(int px, int py, bool peekOnly) override;
    void SetPosition(int px, int py) override;
    void Update() override;
    void Refresh() override;
    void SetStayAfterPaying(int ticks) override { stayAfterPaying = ticks; }

    // Seating: lays out the order, scales the patience by the board's factor and sets the impatience start.
    void OnSeated();
    void LayoutOrder();
    void LoadAnimations();

    // Serving and patience.
    bool ServeFromAfar(Item* item, bool testOnly);
    bool Wants(Item* item);
    bool CanBeSupplied(AvailableItems& inventory);
    // Marks an order with every line served as complete.
    bool IsOrderComplete();
    // 5 down to 1 by the ticks waited.
    int GetServiceStars() const;
    void MakeHappy(float sourceX, float sourceY);
    void ServeAll();
    void SlideTo(int px, int py);
    void Dispose();
    void AddPatience(int ticks);
    void ServeLine(OrderLine& line, Item* item, bool fromAfar);
    void Pay(int delay);
    void RejectItem(Item* item);
    bool SampleDrop(Item* tray, bool testOnly, Lumo::RefCountPtr<Item>* out);
    bool RobotDrop(Item* robot, bool testOnly);
    void AddFlight(OrderLine& line, Item* item);
    void StartHearts();
    void AgeHearts();
    bool HasOpenLine() const;
    // Walked in (or leaving), or seated for 100 ticks: the order bubble shows.
    bool ShowsOrder() const;
    // Still waiting for the order at its place (neither walking nor leaving).
    bool IsSeatedAndWaiting() const { return leaveCounter <= 0 && walk <= 0; }

    // Where the diner picture is drawn (its cel size; the jitter of an impatient diner left out); empty without
    // the picture (CustomerDraw.cpp).
    Lumo::Rect DinerRect() const;

    // Second drawing pass (CustomerDraw.cpp).
    // The bubble's picture by the ticks waited: white, then yellow from T1, red from T3.
    int BubbleImageId() const;
    // Paid with a base above 0, for at least 20 ticks: the payment bubble replaces the order.
    bool ShowsPaymentBubble() const { return base > 0 && leaveCounter >= 21; }
    void DrawOrder(Lumo::Graphics& g);
    void DrawHearts(Lumo::Graphics& g);
    void DrawOrderBubble(Lumo::Graphics& g, int a, int b);
    void DrawPaymentBubble(Lumo::Graphics& g, int a, int b);
    void DrawPatienceMeter(Lumo::Graphics& g, int px, int py);
    void DrawFlights(Lumo::Graphics& g, int a, int b);

    std::unique_ptr<Lumo::ImageAnimInfo> impatientAnim;
    int impatienceCounter = 0;
    int impatienceStart = 0;
    Board* board = nullptr;
    bool arrivalSoundPlayed = false;
    std::unique_ptr<Lumo::ImageAnimInfo> happyAnim;
    int paidTicks = 0;
    int happyEffect = 0;
    float happyEffectX = 0;
    float happyEffectY = 0;
    std::vector<HeartParticle> hearts;
    std::unique_ptr<Lumo::ImageAnimInfo> waitingAnim;
    // 0 while waiting; from 1 up once paid or given up.
    int leaveCounter = 0;
    int stayAfterPaying = 150;
    float slideFromX = 0;
    float slideFromY = 0;
    float slideToX = 0;
    float slideToY = 0;
    int slideTicks = 0;
    bool gone = false;
    int base = 0;
    int tip = 0;
    // Walk-in countdown (30 to 0), then walk-out count (1 to 50); drawn 4 x walk pixels lower.
    int walk = 30;
    bool neverLeaves = false;
    bool robotServed = false;
    int shakeX = 0;
    int shakeY = 0;
    int seatedTicks = 0;
    int waited = 0;
    int slideOffset = 0;
};

// The per-type tables of the customer pictures.
struct CustomerOffset {
    int x;
    int y;
};
CustomerOffset CustomerDrawOffset(int type);
// "1:200,4,..." as an animation of cels (1-based in the text) held for the given ticks; offset shifts every cel
// but cel 1.
std::unique_ptr<Lumo::ImageAnimInfo> ParseCellList(const char* text, int offset);

} // namespace Mervale
