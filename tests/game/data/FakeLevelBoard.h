// A board for the readers of level data without the board layer: it keeps the station list, the belt, robot,
// trash can, tip meter and treat tray references, the counter places asked for and the waiting queue; and
// stations the tests register as builders, which write down how the layout reader wired them.
#pragma once

#include "base/Spline.h"
#include "game/data/LevelBoard.h"
#include "game/data/StationFactory.h"
#include "game/model/Station.h"

#include <cstring>
#include <string>
#include <vector>

namespace GameTest {

// A plain station with a kind, for the belt, robot, trash can, plate, tip meter and tray.
class FakeStation : public Mervale::Station {
public:
    explicit FakeStation(std::string stationKind) : kind(std::move(stationKind)) {}
    std::string kind;
    int variant = 0;
    bool builtActive = true;
};

// A filling machine that writes down what the reader asked of it.
class FakeMachine : public FakeStation, public Mervale::LayoutMachine {
public:
    using FakeStation::FakeStation;
    void SetFillTime(int ticks) override { calls.push_back("SetFillTime " + std::to_string(ticks)); }
    bool SetProductFillTime(int ticks, int productType) override {
        calls.push_back("SetProductFillTime " + std::to_string(ticks) + " " + std::to_string(productType));
        // Side boxes fill only at a sides machine, as on the real counter.
        return kind == "sides" || productType != Mervale::ITEM_SMALLSIDECONT;
    }
    void CopyFillTimes(Mervale::LayoutMachine& from) override {
        calls.push_back("CopyFillTimes " + dynamic_cast<FakeMachine&>(from).name);
    }
    void SetHighlightPartner(Mervale::Station* partner) override {
        calls.push_back("SetHighlightPartner " + partner->name);
    }
    void AddStackedMachine(Mervale::Station* machine) override {
        calls.push_back("AddStackedMachine " + machine->name);
    }
    void SetDirtyDecoration(Mervale::Station* decoration) override {
        calls.push_back("SetDirtyDecoration " + static_cast<FakeStation*>(decoration)->kind);
    }
    std::vector<std::string> calls;
};

class FakeDecoration : public FakeStation, public Mervale::LayoutDecoration {
public:
    using FakeStation::FakeStation;
    void SetMachine(Mervale::Station* machine) override { machineName = machine->name; }
    void SetClip(const Lumo::Rect& rect) override { clip = rect; }
    std::string machineName;
    Lumo::Rect clip;
};

// Builders for every element type: machines for 3 to 8, a decoration for 11, plain stations otherwise.
inline Lumo::RefCountPtr<Mervale::Station> BuildFake(const Mervale::StationRequest& request) {
    static const char* const kKinds[] = {"",      "plate", "trash",     "icecream", "soda", "sides",
                                         "fudge", "shake", "condiment", "tipmeter", "tray", "decoration"};
    std::string kind = kKinds[request.elementType];
    FakeStation* station = nullptr;
    if (request.elementType >= Mervale::LAYOUT_ICECREAM && request.elementType <= Mervale::LAYOUT_CONDIMENT)
        station = new FakeMachine(kind);
    else if (request.elementType == Mervale::LAYOUT_FUDGEBG)
        station = new FakeDecoration(kind);
    else
        station = new FakeStation(kind);
    station->variant = request.variant;
    station->builtActive = request.active;
    return station;
}

// Registers BuildFake for every element type while it exists.
class ScopedFakeBuilders {
public:
    ScopedFakeBuilders() {
        for (int type = 1; type < Mervale::kLayoutElementTypeCount; ++type)
            Mervale::SetStationBuilder(type, &BuildFake);
    }
    ~ScopedFakeBuilders() {
        for (int type = 1; type < Mervale::kLayoutElementTypeCount; ++type)
            Mervale::SetStationBuilder(type, nullptr);
    }
    ScopedFakeBuilders(const ScopedFakeBuilders&) = delete;
    ScopedFakeBuilders& operator=(const ScopedFakeBuilders&) = delete;
};

class FakeLevelBoard : public Mervale::LevelBoard {
public:
    Mervale::MervaleProfile* GetProfile() override { return profile; }
    int CreateCustomerSlots(int count) override {
        slots = count;
        return count;
    }
    void SetWaitingQueue(const Mervale::CustomerList& customers) override { queue = customers; }
    void AddToWaitingQueue(const Mervale::CustomerList& customers) override {
        queue.insert(queue.end(), customers.begin(), customers.end());
        customersTotal += static_cast<int>(customers.size());
    }
    void RaiseNewStationSpotlight() override { spotlight = true; }
    void ClearLayout() override {
        stations.clear();
        belt = robot = trash = tipMeter = treatTray = nullptr;
    }
    void AppendStation(Mervale::Station* station) override { stations.push_back(station); }
    void InsertStationAfterBelt(Mervale::Station* station) override {
        for (size_t i = 0; i < stations.size(); ++i) {
            if (stations[i] == belt) {
                stations.insert(stations.begin() + static_cast<std::ptrdiff_t>(i) + 1, station);
                return;
            }
        }
        stations.push_back(station);
    }
    void AddBeltAndRobot(Lumo::SplineCurve& curve) override {
        robot = new FakeStation("robot");
        stations.push_back(robot);
        beltPath.BuildFromCurve(curve);
        belt = new FakeStation("belt");
        stations.push_back(belt);
    }
    Mervale::Station* GetBelt() override { return belt; }
    Mervale::Station* GetRobot() override { return robot; }
    void AttachTrashCan(Mervale::Station* can, bool place) override {
        trash = can;
        if (place && beltPath.GetPointCount() > 0) {
            const Lumo::Vector2& last = beltPath.GetPoint(beltPath.GetPointCount() - 1);
            can->SetPosition(static_cast<int>(last.x + 5), static_cast<int>(last.y + 15));
        }
    }
    Mervale::Station* GetTipMeterStation() override { return tipMeter; }
    void SetTipMeterStation(Mervale::Station* station) override { tipMeter = station; }
    Mervale::Station* GetTreatStation() override { return treatTray; }
    void SetTreatStation(Mervale::Station* station) override { treatTray = station; }

    // The kinds (or names, where given) of the stations in list order.
    std::string StationList() const {
        std::string text;
        for (const auto& s : stations) {
            if (!text.empty())
                text += " ";
            text += s->name.empty() ? static_cast<FakeStation*>(s.Get())->kind : s->name;
        }
        return text;
    }

    Mervale::MervaleProfile* profile = nullptr;
    int slots = -1;
    Mervale::CustomerList queue;
    int customersTotal = 0;
    bool spotlight = false;
    std::vector<Lumo::RefCountPtr<Mervale::Station>> stations;
    Lumo::RefCountPtr<Mervale::Station> belt, robot, trash, tipMeter, treatTray;
    Lumo::SplinePath beltPath;
};

// The bytes of a belt track file: the x values, then the y values, each as a count and floats ("TCEV" after a
// count above 50).
inline std::vector<unsigned char> SplineFileBytes(const std::vector<float>& xs, const std::vector<float>& ys) {
    std::vector<unsigned char> bytes;
    auto putInt = [&](int32_t v) {
        for (int i = 0; i < 4; ++i)
            bytes.push_back(static_cast<unsigned char>(static_cast<uint32_t>(v) >> (8 * i)));
    };
    auto putList = [&](const std::vector<float>& values) {
        putInt(static_cast<int32_t>(values.size()));
        if (values.size() > 50)
            bytes.insert(bytes.end(), {'T', 'C', 'E', 'V'});
        for (float f : values) {
            uint32_t u;
            std::memcpy(&u, &f, 4);
            putInt(static_cast<int32_t>(u));
        }
    };
    putList(xs);
    putList(ys);
    return bytes;
}

} // namespace GameTest
