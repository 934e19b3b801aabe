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

    std::unique_ptr<Lumo::ImageAnimInfo> impatientAnim; // impatient cels, by impatience past 100; LoadAnimations
    int impatienceCounter = 0;       // impatience ticks, 0 none; each 250: sound, shaking, cels; Update
    int impatienceStart = 0;         // waited ticks where impatience starts: midway T3-T4, at most T5 - 600; OnSeated
    Board* board = nullptr;          // the board the customer sits on, not owned; set as it is seated
    bool arrivalSoundPlayed = false; // the arrival sound played as the walk-in ended (once)
    std::unique_ptr<Lumo::ImageAnimInfo> happyAnim; // paid pose cels, by paidTicks; LoadAnimations
    int paidTicks = 0;                              // ticks since paying, from 1; 0 not paid; Pay, Update
    int happyEffect = 0;    // ticks left, 20 to 0, of the happy icon's flight from the power-up; MakeHappy, Update
    float happyEffectX = 0; // where that flight starts, screen pixels; MakeHappy
    float happyEffectY = 0; // see happyEffectX
    std::vector<HeartParticle> hearts; // the rising hearts of five stars; StartHearts adds, AgeHearts ends
    std::unique_ptr<Lumo::ImageAnimInfo> waitingAnim; // seated pose cels, by seatedTicks; LoadAnimations
    int leaveCounter = 0;      // 0 while waiting; ticks from 1 once paid or given up; Pay, Update
    int stayAfterPaying = 150; // ticks from paying to walking out; SetStayAfterPaying (the tutorials)
    float slideFromX = 0;      // slide to another place: start and end, screen pixels; SlideTo
    float slideFromY = 0;      // see slideFromX
    float slideToX = 0;        // see slideFromX
    float slideToY = 0;        // see slideFromX
    int slideTicks = 0;        // slide: ticks left, 40 to 0; SlideTo, Update
    bool gone = false;         // walked out: the counter place lets the customer go; Update
    int base = 0;              // the order's value as paid, in money units; Pay
    int tip = 0;               // the tip: 0 to 50 % of base by the stars, rounded; Pay
    int walk = 30;             // walk-in countdown 30 to 0, then walk-out 1 to 50; drawn 4 x walk pixels lower
    bool neverLeaves = false;  // patience runs out without leaving (relax mode, tutorials); OnSeated
    bool robotServed = false;  // the tip meter's robot serves the order: patience stops; RobotDrop
    int shakeX = 0;            // the angry shake's offset, pixels; Update
    int shakeY = 0;            // see shakeX
    int seatedTicks = 0;       // ticks since the customer was put at its place, the walk-in included; Update
    int waited = 0;            // ticks waited against the thresholds, from initialWaited; Update, AddPatience
    int slideOffset = 0;       // pixels the picture, order and hearts are drawn right of x; nothing changes it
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
