// What the tutorial reads and does on the counter: the station list, the hand, seating its customers, the robot's
// queue, the tip meter's fill and the lesson dialogs.
#include "game/board/Board.h"
#include "game/ui/WidgetBuilders.h"
#include "widget/Dialog.h"
#include "widget/SimpleDialog.h"
#include "widget/WidgetManager.h"

namespace Mervale {

Station* Board::GetStationAt(int index) {
    // Any index outside the counter's station list, negative ones included, gives nullptr.
    if (index < 0 || index >= static_cast<int>(counter.stations.size()))
        return nullptr;
    return counter.stations[static_cast<size_t>(index)].Get();
}

bool Board::SeatInFreePlace(CustomerBase* customer) {
    // Only a Customer can sit. It takes the first place with no customer, and false means either
    // the wrong type or a full counter.
    auto* seated = dynamic_cast<Customer*>(customer);
    if (seated == nullptr)
        return false;
    for (CustomerSlot& place : counter.counterPlaces) {
        if (!place.customer) {
            place.SeatCustomer(seated);
            return true;
        }
    }
    return false;
}

void Board::QueueRobotItem(Item* item) {
    if (counter.assemblyRobot && item != nullptr)
        counter.assemblyRobot->QueueItem(item, true);
}

void Board::SetRobotDelay(int ticks) {
    if (counter.assemblyRobot)
        counter.assemblyRobot->SetDelay(ticks);
}

void Board::ResetRobotConveyorSound() {
    if (counter.assemblyRobot)
        counter.assemblyRobot->conveyorSoundPlayed = false;
}

void Board::FillTipMeterForTutorial(int holdTicks) {
    // Does nothing when the board has no tip meter; skipBlink is set after each fill.
    if (!counter.tipMeter)
        return;
    counter.tipMeter->FillUp(holdTicks);
    counter.tipMeter->skipBlink = true;
}

void Board::ShowTutorialDialog(Lumo::Dialog* dialog) {
    if (dialog == nullptr)
        return;
    // The board listens to the dialog before it animates in; a dialog that is not a SimpleDialog
    // reaches AnimateDialogIn as nullptr from the cast.
    dialog->listener = this;
    AnimateDialogIn(dynamic_cast<Lumo::SimpleDialog*>(dialog));
    if (manager != nullptr)
        manager->SetFocus(dialog);
}

} // namespace Mervale
