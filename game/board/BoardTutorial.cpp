// What the tutorial reads and does on the counter: the station list, the hand, seating its customers, the robot's
// queue, the tip meter's fill and the lesson dialogs.
#include "game/board/Board.h"
#include "game/ui/WidgetBuilders.h"
#include "widget/Dialog.h"
#include "widget/SimpleDialog.h"
#include "widget/WidgetManager.h"

namespace Mervale {

Station* Board::GetStationAt(int index) {
    if (index < 0 || index >= static_cast<int>(stations.size()))
        return nullptr;
    return stations[static_cast<size_t>(index)].Get();
}

bool Board::SeatInFreePlace(CustomerBase* customer) {
    auto* seated = dynamic_cast<Customer*>(customer);
    if (seated == nullptr)
        return false;
    for (CustomerSlot& place : counterPlaces) {
        if (!place.customer) {
            place.SeatCustomer(seated);
            return true;
        }
    }
    return false;
}

void Board::QueueRobotItem(Item* item) {
    if (assemblyRobot && item != nullptr)
        assemblyRobot->QueueItem(item, true);
}

void Board::SetRobotDelay(int ticks) {
    if (assemblyRobot)
        assemblyRobot->SetDelay(ticks);
}

void Board::ResetRobotConveyorSound() {
    if (assemblyRobot)
        assemblyRobot->conveyorSoundPlayed = false;
}

void Board::FillTipMeterForTutorial(int holdTicks) {
    if (!tipMeter)
        return;
    tipMeter->FillUp(holdTicks);
    tipMeter->skipBlink = true;
}

void Board::ShowTutorialDialog(Lumo::Dialog* dialog) {
    if (dialog == nullptr)
        return;
    dialog->listener = this;
    AnimateDialogIn(dynamic_cast<Lumo::SimpleDialog*>(dialog));
    if (manager != nullptr)
        manager->SetFocus(dialog);
}

} // namespace Mervale
