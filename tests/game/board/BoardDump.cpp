// The canonical dump of a board, shared by the board's tests and the application's demo tests.
#include "BoardDump.h"

#include "base/MersenneTwister.h"
#include "base/SystemServices.h"
#include "game/board/Board.h"
#include "game/board/FillingStation.h"
#include "game/data/EvalChance.h"
#include "game/model/BubbleSystem.h"
#include "game/model/ComplexItem.h"

#include <cstdio>
#include <cstring>
#include <map>
#include <sstream>

using namespace Mervale;

namespace GameTest {

namespace {

// Prints a float's 32-bit pattern as eight hex digits, so two dumps match only when the values are
// bit for bit equal; 1.0f prints 3f800000, and 0.0f and -0.0f print 00000000 and 80000000, where
// rounded decimal output could print two nearby values the same.
std::string Bits(float f) {
    uint32_t u;
    std::memcpy(&u, &f, 4);
    char text[16];
    std::snprintf(text, sizeof text, "%08x", u);
    return text;
}

// A null item prints "none"; otherwise position and sort key go through Bits, then every power-up
// timer, the bubble positions only when the item fizzes, and the part types only when it is
// complex.
void DumpItem(std::ostringstream& out, const Item* item) {
    if (item == nullptr) {
        out << "none";
        return;
    }
    out << "type " << item->type << "/" << item->displayType << " at " << Bits(item->x) << "," << Bits(item->y)
        << " key " << Bits(item->sortKey) << " flairs " << item->flairMask << " powerups";
    for (int t : item->powerUpTimers)
        out << " " << t;
    if (item->fizz) {
        out << " fizz";
        for (const Bubble& bubble : item->fizz->bubbles)
            out << " " << Bits(bubble.x) << "," << Bits(bubble.y);
    }
    if (item->IsComplex()) {
        out << " parts";
        // The cast relies on IsComplex being true only for ComplexItem objects.
        for (auto& part : static_cast<const ComplexItem*>(item)->parts)
            out << " " << part->type;
    }
}

// Customers are named by their rank among the board's customers in order of creation: the creation numbers
// themselves run on through the program.
using Ranks = std::map<uint64_t, int>;

// ranks.at throws std::out_of_range for a customer missing from the map, so DumpBoard ranks every
// station and queue customer before dumping any. Each customer takes one line, then one indented
// line per order line with its served/wanted counts, item and number of flights.
void DumpCustomer(std::ostringstream& out, const Customer& c, const Ranks& ranks) {
    out << "customer " << ranks.at(c.creationNumber) << " type " << c.customerType << " at " << c.x << "," << c.y
        << " waited " << c.waited << " walk " << c.walk << " leave " << c.leaveCounter << " seated " << c.seatedTicks
        << " impatience " << c.impatienceCounter << " complete " << c.orderComplete << " thresholds";
    for (int t : c.thresholds)
        out << " " << t;
    out << " base " << c.base << " tip " << c.tip << "\n";
    for (const OrderLine& line : c.order) {
        out << "  line " << line.served << "/" << line.wanted << " ";
        DumpItem(out, line.item);
        out << " flights " << line.flights.size() << "\n";
    }
}

// Draws two numbers from a copy, so the dump shows the generator's position without advancing the
// real one; two generators at the same point give the same text.
std::string GeneratorState(const Lumo::MersenneTwister& random) {
    Lumo::MersenneTwister copy = random;
    return std::to_string(copy.Next()) + " " + std::to_string(copy.Next());
}

} // namespace

std::string DumpBoard(Board& board) {
    // Ranks come in two passes: every customer at a station or in the queue is first entered with
    // 0, then, as std::map iterates in key order, numbered by ascending creation number; creation
    // numbers 57, 42 and 90 become ranks 1, 0 and 2. A customer found in both places is entered
    // once.
    Ranks ranks;
    for (auto& station : board.counter.stations) {
        if (auto* customer = dynamic_cast<Customer*>(station.Get()))
            ranks[customer->creationNumber] = 0;
    }
    for (auto& customer : board.counter.waitingQueue)
        ranks[customer->creationNumber] = 0;
    int rank = 0;
    for (auto& entry : ranks)
        entry.second = rank++;
    std::ostringstream out;
    out << "tick " << board.tally.tick << " running " << board.play.running << " money " << board.tally.money
        << " displayed " << board.display.displayedMoney << " base " << board.tally.baseEarnings << " tips "
        << board.tally.tipsTotal << " stars " << board.tally.starsTotal << "\n";
    out << "served " << board.tally.customersServed << " lost " << board.tally.customersLost << " total "
        << board.tally.customersTotal << " seated " << board.tally.customersSeated << " active "
        << board.tally.customersActive << " goal " << board.setUp.earningGoal << "\n";
    out << "hand ";
    DumpItem(out, board.hand.heldItem);
    out << " offset " << board.hand.grabOffsetX << "," << board.hand.grabOffsetY << " keep " << board.hand.keepFromBelt
        << "\n";
    // Stations go in index order with a header line; a customer station is dumped fully by
    // DumpCustomer and skips the item list, while a machine, tip meter or treat tray adds its own
    // line before its items.
    for (size_t i = 0; i < board.counter.stations.size(); ++i) {
        Station& station = *board.counter.stations[i];
        out << "station " << i << " " << station.name << " at " << station.x << "," << station.y << "\n";
        if (auto* customer = dynamic_cast<Customer*>(&station)) {
            DumpCustomer(out, *customer, ranks);
            continue;
        }
        if (auto* machine = dynamic_cast<FillingStation*>(&station)) {
            out << "  machine " << machine->name << " fill " << machine->filling.fillTicks << "/"
                << machine->filling.fillTime << " speed " << machine->speedUp.speedOn << " falling "
                << machine->drawing.fallingPieces.size() << " item ";
            DumpItem(out, machine->filling.item);
            out << "\n";
        } else if (auto* meter = dynamic_cast<TipMeter*>(&station)) {
            out << "  meter " << Bits(meter->charge) << " shown " << Bits(meter->displayedCharge) << " saved "
                << Bits(meter->savedCharge) << " rise " << meter->riseStep << " hold " << meter->hold << " out "
                << (meter->robotOut ? 1 : 0) << " gather " << meter->gatherList.size() << "\n";
        } else if (auto* tray = dynamic_cast<TreatStation*>(&station)) {
            out << "  treats " << tray->GetTreatCount() << " tray " << (tray->sampler ? 1 : 0) << "\n";
        }
        std::vector<Item*> items;
        station.GetItems(items);
        for (Item* item : items) {
            out << "  item ";
            DumpItem(out, item);
            out << "\n";
        }
    }
    // The assembly robot's line appears only when the counter has one.
    if (board.counter.assemblyRobot) {
        AssemblyRobot& robot = *board.counter.assemblyRobot;
        out << "robot progress " << Bits(robot.progress) << " delay " << robot.delay << " eyes " << robot.eyeFrame
            << " current ";
        DumpItem(out, robot.currentItem);
        out << "\n";
    }
    for (size_t i = 0; i < board.counter.counterPlaces.size(); ++i) {
        const CustomerSlot& place = board.counter.counterPlaces[i];
        // A seated customer is named by rank, so ranks.at needs it to be among the station or
        // queue customers ranked above.
        out << "place " << i << " seat " << place.seatX << "," << place.seatY << " delay " << place.delay
            << " customer " << (place.customer ? std::to_string(ranks.at(place.customer->creationNumber)) : "none")
            << "\n";
    }
    // Queued customers follow the places in queue order, each line prefixed "queued ".
    for (auto& customer : board.counter.waitingQueue) {
        out << "queued ";
        DumpCustomer(out, *customer, ranks);
    }
    // The global, customer and shuffle generators' positions close the dump, so a replay that drew
    // a different number of random values differs here even when the board looks the same.
    out << "random " << GeneratorState(Lumo::GetGlobalRandom()) << " customers " << GeneratorState(CustomerRandom)
        << " shuffle " << GeneratorState(ShuffleRandom) << "\n";
    return out.str();
}

std::string FirstDifference(const std::string& a, const std::string& b) {
    std::istringstream left(a);
    std::istringstream right(b);
    std::string l;
    std::string r;
    for (int line = 1;; ++line) {
        bool moreLeft = static_cast<bool>(std::getline(left, l));
        bool moreRight = static_cast<bool>(std::getline(right, r));
        if (!moreLeft && !moreRight)
            return "no difference";
        if (!moreLeft || !moreRight || l != r)
            return "line " + std::to_string(line) + ":\n  " + (moreLeft ? l : "(end)") + "\n  " +
                   (moreRight ? r : "(end)");
    }
}

} // namespace GameTest
