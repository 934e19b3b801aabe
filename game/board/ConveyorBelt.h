// The conveyor belt: carries single ingredients from the assembly robot along a curved track to the player.
// Items run toward the end of the track and queue there BeltSpacing positions apart; the player takes them off,
// drops an item onto a belt item to combine the two, or puts an item back behind the rearmost one.
#pragma once

#include "base/Spline.h"
#include "game/model/Station.h"

#include <list>
#include <vector>

namespace Mervale {

class AssemblyRobot;
class TrashCan;

// The smallest gap, in belt positions, between neighbouring items and between the front item and the track's end.
extern int BeltSpacing;

class ConveyorBelt : public Station {
public:
    ConveyorBelt();
    ~ConveyorBelt() override;

    void Draw(Lumo::Graphics& g) override;
    bool DropDistance(Item* item, float* distanceSquared) override;
    void Reset() override;
    void DrawDebug(Lumo::Graphics& g) override;
    bool DropItem(Item* item, bool testOnly, Lumo::RefCountPtr<Item>* out) override;
    void ReportItems(AvailableItems& inventory) override;
    void GetItems(std::vector<Item*>& items) override;
    Lumo::RefCountPtr<Item> PickItemAt(int px, int py, bool peekOnly) override;
    Lumo::RefCountPtr<Item> TakeItem(Item* item) override;
    bool RemoveItem(Item* item, bool alsoUnfinished) override;
    void Update() override;

    Lumo::SplinePath& GetPath() { return path; }
    void SetRobot(AssemblyRobot* owner) { robot = owner; }
    // With place and a track, the can stands at the track's last point + (5, 15).
    void AttachTrashCan(TrashCan* can, bool place);
    static int GetSpacing() { return BeltSpacing; }
    // Whether the robot may start bringing a new item.
    bool CanAcceptItem() const;
    // The item becomes the new rearmost item at that belt position.
    void AddItemAt(Item* item, float position);
    // The fill of a restored challenge: behind the rearmost item (or at the end of an empty belt).
    bool AddItemAtRear(Item* item);
    void Clear();
    // Gives one belt item the power-up for the ticks; false when no item can take it.
    bool AddPowerUp(int kind, int ticks);
    void SetDrawsOwnItems(bool on) { drawsOwnItems = on; }
    void DrawItems(Lumo::Graphics& g);
    void OnAppSuspend() {}

    int GetPointCount() const { return path.GetPointCount(); }
    // The screen point of a belt position.
    Lumo::Vector2 PointAt(float position) const;

    // Not owned: the robot links itself.
    AssemblyRobot* robot = nullptr;
    Lumo::RefCountPtr<Item> nextInLine;
    // Rearmost (lowest position) first.
    std::list<Lumo::RefCountPtr<Item>> items;
    Lumo::SplinePath path;
    float speed = 8.0f;
    // Counted, so that a can the layout built but left off the board lives as long as the belt.
    Lumo::RefCountPtr<TrashCan> trashCan;
    bool tookNextInLine = false;
    // The same items in drawing order.
    std::vector<Item*> drawList;
    bool drawsOwnItems = true;

private:
    // The index of the nearest sampled track point within the capture radius of the point, or -1.
    int NearestPoint(const Lumo::Vector2& point, float* distanceSquared) const;
    bool DropAt(Item* item, const Lumo::Vector2& point, bool allowPlacement, bool testOnly,
                Lumo::RefCountPtr<Item>* out);
    void Place(Item* item, float position);
    // Takes the item out of the belt (position -1, plain look, out of both lists).
    void Detach(Item* item);
};

} // namespace Mervale
