// The robot at the start of the conveyor belt: decides which ingredient the counter needs next, makes it, carries
// it out of its hatch along a short path of its own and sets it down at the start of the belt. Its eyes react
// when a customer walks out or an item lands in the trash.
#pragma once

#include "base/Spline.h"
#include "game/model/ImageInfo.h"
#include "game/model/Station.h"

#include <list>

namespace Mervale {

class Board;
class ConveyorBelt;

class AssemblyRobot : public Station {
public:
    explicit AssemblyRobot(Board* owner);
    ~AssemblyRobot() override;

    void Draw(Lumo::Graphics& g) override;
    void DrawBackground(Lumo::Graphics& g) override;
    void ReportItems(AvailableItems& inventory) override;
    Lumo::RefCountPtr<Item> PickItemAt(int px, int py, bool peekOnly) override;
    void Refresh() override;
    void SetPosition(int px, int py) override;
    // One tick; the base update (flash and highlight) does not run for the robot.
    void Update() override;

    // Links both ways, stands on the belt's first point and builds the path out of the hatch.
    void AttachBelt(ConveyorBelt* conveyor);
    void QueueItem(Item* item, bool atBack);
    // Lets go of the current item and keeps only the first count queued ones.
    void Clear(int count);
    void SetDelay(int ticks) { delay = ticks; }
    void React(int ticks);
    // Fills the belt at once, from its end backwards (a restored challenge).
    void FillBelt();
    float GetProgress() const { return progress; }
    void ChooseNextItem();
    // False while a tutorial step runs and nothing is queued: the robot asks again next tick.
    bool PrepareNextItem();

    int reactionTicks = 0;
    Lumo::RefCountPtr<ConveyorBelt> belt;
    Board* board;
    int delay = 0;
    int eyeTarget = 16;
    int eyeFrame = 16;
    Lumo::RefCountPtr<ImageInfo> eyes;
    Lumo::RefCountPtr<Item> currentItem;
    float progress = 0;
    std::list<Lumo::RefCountPtr<Item>> queue;
    // Relative to (x - 180, y - 130).
    Lumo::SplinePath outPath;
    bool conveyorSoundPlayed = false;

private:
    void DrawEyes(Lumo::Graphics& g);
};

} // namespace Mervale
