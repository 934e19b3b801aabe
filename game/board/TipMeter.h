// The tip meter: a gauge on the counter that fills with the tips the player earns and drains slowly. Full, it
// lets a little serving robot rise; dropped on a customer, the robot flies to the items that customer still
// needs, takes them off the counter, serves the whole order at once and flies home, and the meter starts again
// from the tips earned meanwhile. At most one per layout; the board keeps it as its tip meter.
#pragma once

#include "game/model/ImageInfo.h"
#include "game/model/RobotItem.h"
#include "game/model/Station.h"

#include <list>

namespace Mervale {

class Board;
class Customer;
struct LevelRecord;

class TipMeter : public Station {
public:
    // Where the robot sits while it is in the meter.
    static constexpr int kHomeX = 40;
    static constexpr int kHomeY = 192;

    explicit TipMeter(Board* owner);
    ~TipMeter() override;

    void Draw(Lumo::Graphics& g) override;
    // A white glow of the gauge's first cel.
    bool EnsureHighlightImage() override;
    // Only the robot, within 100 pixels.
    bool DropDistance(Item* dropped, float* distanceSquared) override;
    // The robot while it is out, over the customers.
    void DrawOverlay(Lumo::Graphics& g) override;
    // The robot back into the meter (it stays ready when it did not serve).
    bool DropItem(Item* dropped, bool testOnly, Lumo::RefCountPtr<Item>* out) override;
    Lumo::RefCountPtr<Item> PickItemAt(int px, int py, bool peekOnly) override;
    Lumo::RefCountPtr<Item> TakeItem(Item* taken) override;
    bool HasOverlay() override;
    void SetPosition(int px, int py) override;
    void Update() override;

    // The level's TipMeterFull and TipMeterDec.
    void ApplyLevel(const LevelRecord& level);
    // A paying customer's tip.
    void Charge(float tip);
    // A restored charge: 0 at most for 0 or less, 0.99 for 1 or more, so that a full meter always activates.
    void SetCharge(float fraction);
    // Full with a ready robot: risen at once when fast, else rising.
    void MakeReady(bool fast);
    // Full, and the robot activates after the hold ticks (the tutorial).
    void FillUp(int holdTicks);
    // The debug key: full at once, or the robot back unready.
    void ToggleFull();
    // The robot sent to the customer; false when its order is complete.
    bool SendRobot(Customer* customer, RobotItem* sent);
    void Activate();
    void ReturnRobot(RobotItem* returned);

    // Fields, in the meter's declared order.
    int hold = 0;
    int blink = 0;
    Lumo::RefCountPtr<ImageInfo> blastPicture;
    Board* board;
    int stepCountdown = 0;
    Lumo::RefCountPtr<Customer> servedCustomer;
    std::list<Lumo::RefCountPtr<Item>> gatherList;
    float hopStartX = 0;
    float hopStartY = 0;
    Lumo::RefCountPtr<RobotItem> robotOut;
    int hopLength = 10;
    bool skipBlink = false;
    float fullValue = 1000.0f;
    float savedCharge = 0;
    Lumo::RefCountPtr<ImageInfo> meterPicture;
    float charge = 0;
    float displayedCharge = 0;
    Lumo::RefCountPtr<ImageInfo> risePicture;
    int riseStep = 0;
    // The robot while it sits in the meter; null while the player or the customer has it.
    Lumo::RefCountPtr<RobotItem> robot;
    int alarm = 0;
    int idleFull = 0;
    int ticks = 0;
    float drain = 0;

private:
    void RobotStep();
    // The gathered items that carry power-ups go to other customers who need them.
    void DropItemsOthersNeed(Customer* customer);
    void LetGoOfRobot();
    void DrawDarkEyes(Lumo::Graphics& g);
};

} // namespace Mervale
