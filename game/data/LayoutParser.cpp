/*
 * Reads a layout document into a LevelBoard, one top-level element at a time: a single conveyor
 * belt from a spline file, ActiveList elements that choose which station ids count, and station
 * elements mapped by name to a type. Each station is built by the factory's builder for its type,
 * placed absolutely or at an offset from the previous element, given fill times from its Time
 * children or copied from the last station of its type, and wired to earlier stations listed by
 * id. Active stations are appended to the board and registered by id. At the end the belt must
 * exist and the board gets a trash can.
 */
#include "game/data/LayoutParser.h"

#include "base/KivException.h"
#include "base/Spline.h"
#include "base/StringUtils.h"
#include "base/TextScanner.h"
#include "game/data/LevelBoard.h"
#include "game/data/LevelRecord.h"
#include "game/data/StationFactory.h"
#include "game/model/GameNames.h"
#include "game/model/ResourceIds.h"
#include "game/model/Station.h"
#include "graphics/Image.h"

#include <cmath>
#include <cstring>
#include <vector>

namespace Mervale {

// This file only ever sets it, when an active ice-cream station is appended.
bool LayoutHasIceCreamMachine = false;

namespace {

struct ElementName {
    const char* name;
    int type;
};

const ElementName kStationElements[] = {
    {"WorkStation", LAYOUT_WORKSTATION},
    {"TrashCan", LAYOUT_TRASHCAN},
    {"IceCreamMachine", LAYOUT_ICECREAM},
    {"SodaMachine", LAYOUT_SODA},
    {"SidesMachine", LAYOUT_SIDES},
    {"ToppingMachine", LAYOUT_TOPPING},
    {"MilkShakeMachine", LAYOUT_MILKSHAKE},
    {"CondimentMachine", LAYOUT_CONDIMENT},
    {"TipMeter", LAYOUT_TIPMETER},
    {"TreatTray", LAYOUT_TREATTRAY},
    {"FudgeBG", LAYOUT_FUDGEBG},
};

struct VariantWords {
    int type;
    const char* words[3];
    const char* error;
};

// The index of the matching word (0 to 2) becomes the station's variant; the topping row accepts
// only "hotfudge", so a topping machine always gets variant 0.
const VariantWords kVariants[] = {
    {LAYOUT_ICECREAM, {"vanilla", "chocolate", "strawberry"}, "Invalid ice cream type: %s"},
    {LAYOUT_SODA, {"cola", "orange", "lemonlime"}, "Invalid soda type: %s"},
    {LAYOUT_SIDES, {"fries", "onionrings", "curlyfries"}, "Invalid sides type: %s"},
    {LAYOUT_TOPPING, {"hotfudge", nullptr, nullptr}, "Invalid topping type: %s"},
    {LAYOUT_CONDIMENT, {"ketchup", "mustard", "mayo"}, "Invalid condiment type: %s"},
};

// Covers every type whose value lies between the ice-cream and condiment types, so the machine
// types depend on that order of the enum.
bool IsMachineType(int type) {
    return type >= LAYOUT_ICECREAM && type <= LAYOUT_CONDIMENT;
}

// Splits a list of ids at the given separators, dropping empty pieces.
std::vector<std::string> SplitIds(const std::string& text, const char* separators) {
    std::vector<std::string> ids;
    size_t pos = 0;
    // pos jumps one past each separator, so adjacent separators give empty pieces, which are
    // dropped: "a,,b" with ", " gives {"a", "b"}.
    while (pos < text.size()) {
        size_t end = text.find_first_of(separators, pos);
        if (end == std::string::npos)
            end = text.size();
        if (end > pos)
            ids.push_back(text.substr(pos, end - pos));
        pos = end + 1;
    }
    return ids;
}

// Refuses a track whose control points are not finite or lie far off the board, or whose fitted length is out of
// all proportion to the board, before anything is sampled.
void CheckBeltCurve(Lumo::SplineCurve& curve, const std::string& path) {
    // The points are checked before Fit, so that no non-finite or huge value is ever fitted.
    for (int i = 0; i < curve.GetPointCount(); ++i) {
        Lumo::Vector2 p = curve.GetPoint(i);
        if (!std::isfinite(p.x) || !std::isfinite(p.y) || std::fabs(p.x) > kMaxLayoutCoordinate ||
            std::fabs(p.y) > kMaxLayoutCoordinate)
            Lumo::ThrowKivException("Belt spline point out of range: %s", path.c_str());
    }
    curve.Fit();
    double length = 0.0;
    // The total is checked after every segment, so a long track fails at the first segment that
    // takes it past kMaxBeltLength, before the rest are measured.
    for (int i = 0; i < curve.GetSegmentCount(); ++i) {
        double segment = curve.ArcLength(i, 0.0, 1.0);
        if (!std::isfinite(segment))
            Lumo::ThrowKivException("Belt spline point out of range: %s", path.c_str());
        length += segment;
        if (length > kMaxBeltLength)
            Lumo::ThrowKivException("Belt spline too long: %s", path.c_str());
    }
}

// A station's coordinate, or kUnplaced when the element leaves it out.
constexpr int kUnplaced = -1000;

int ReadStationCoordinate(const Lumo::XMLElement& element, const char* name) {
    int32_t value = kUnplaced;
    // Only an attribute that is present is range-checked; a missing one comes back as kUnplaced.
    if (element.GetAttributeInt(name, &value) && (value < -kMaxLayoutCoordinate || value > kMaxLayoutCoordinate))
        Lumo::ThrowKivException("Station %s out of range -%d..%d: %d", name, kMaxLayoutCoordinate, kMaxLayoutCoordinate,
                                value);
    return value;
}

} // namespace

LayoutParser::LayoutParser(LevelBoard* owner) : board(owner) {}

LayoutParser::~LayoutParser() = default;

void LayoutParser::ResetForLevel(const LevelRecord& record) {
    ActiveLayoutName = record.ActiveLayout;
    ActiveNames.clear();
    level = &record;
}

Station* LayoutParser::FindStation(const std::string& id) const {
    auto found = StationsById.find(id);
    return found == StationsById.end() ? nullptr : found->second.Get();
}

// Any previous type not listed keeps (10, 10), as does a milkshake machine followed by anything
// but a topping machine; e.g. a soda machine at (100, 50) followed by an unplaced station puts
// that station at (125, 57).
void LayoutParser::DefaultOffset(int previous, int current, int* dx, int* dy) {
    *dx = 10;
    *dy = 10;
    switch (previous) {
    case LAYOUT_WORKSTATION:
        *dx = -48;
        *dy = 15;
        break;
    case LAYOUT_ICECREAM:
        *dx = 31;
        *dy = 9;
        break;
    case LAYOUT_SODA:
        *dx = 25;
        *dy = 7;
        break;
    case LAYOUT_SIDES:
        *dx = -30;
        *dy = 9;
        break;
    case LAYOUT_TOPPING:
        *dx = 28;
        *dy = current == LAYOUT_MILKSHAKE ? 9 : 8;
        break;
    case LAYOUT_MILKSHAKE:
        if (current == LAYOUT_TOPPING) {
            *dx = 28;
            *dy = 9;
        }
        break;
    case LAYOUT_CONDIMENT:
        *dx = -39;
        *dy = 11;
        break;
    default:
        break;
    }
}

void LayoutParser::HandleDocument() {
    // The per-document state is reset here, but ActiveNames is not: ResetForLevel empties it, and
    // ActiveList elements add to it as they are read, so a station is judged only by the lists
    // read before it.
    PreviousStation = nullptr;
    LastStationOfType.clear();
    StationsById.clear();
    previousType = LAYOUT_NONE;
    previousX = 0;
    previousY = 0;
    board->ClearLayout();
    while (ExpectElement(Lumo::XMLElement::TYPE_START)) {
        const Lumo::UniString& name = mElement.value;
        if (name == "ConveyorBelt") {
            ReadConveyorBelt();
        } else if (name == "ActiveList") {
            ReadActiveList();
        } else if (name == "SmallScreen") {
            // The element is accepted, and nothing of it is used.
            ExpectEndElement(true);
        } else {
            int type = LAYOUT_NONE;
            for (const ElementName& element : kStationElements) {
                if (name == element.name)
                    type = element.type;
            }
            if (type == LAYOUT_NONE)
                Lumo::ThrowKivException("Unexpected element: %s", name.ToStdString().c_str());
            ReadStation(type);
        }
    }
    // The belt is checked only after the whole document, so its place is free, except that a
    // TreatTray needs the robot the belt brings.
    if (board->GetBelt() == nullptr)
        throw Lumo::KivException("Need <ConveyorBelt>");
    // Runs only once the belt is known to exist.
    FinishTrashCan();
}

void LayoutParser::ReadConveyorBelt() {
    if (board->GetBelt() != nullptr)
        throw Lumo::KivException("Only one conveyor belt allowed");
    // Both attributes must be present, but their values are not used.
    mElement.RequireAttributeInt("x");
    mElement.RequireAttributeInt("y");
    ExpectElement(Lumo::XMLElement::TYPE_TEXT, true);
    std::string path = "levels/" + mElement.value.ToStdString();
    Lumo::SplineCurve curve;
    curve.Load(path);
    // The layout's own file and line follow; the track is named here, as it is the file to mend.
    if (curve.GetPointCount() < 2)
        Lumo::ThrowKivException("Need at least two points in spline: %s", path.c_str());
    CheckBeltCurve(curve, path);
    board->AddBeltAndRobot(curve);
    ExpectEndElement(true);
}

void LayoutParser::ReadActiveList() {
    std::string id = mElement.RequireAttribute("id");
    ExpectElement(Lumo::XMLElement::TYPE_TEXT, true);
    // Only a list whose id equals ActiveLayoutName, ignoring case, adds names; several matching
    // lists add up. The text of every list is consumed either way.
    if (Lumo::CompareNoCase(id.c_str(), ActiveLayoutName.c_str()) == 0 && !IgnoreActiveLists) {
        for (const std::string& name : SplitIds(mElement.value.ToStdString(), " \t\n\r"))
            ActiveNames.insert(name);
    }
    ExpectEndElement(true);
}

// Types without a row get variant 0 and no "type" attribute is read; a machine type needs the
// attribute, and a word outside its row throws with that row's message.
int LayoutParser::ReadVariant(int elementType) {
    for (const VariantWords& variant : kVariants) {
        if (variant.type != elementType)
            continue;
        const std::string& word = mElement.RequireAttribute("type");
        for (int i = 0; i < 3; ++i) {
            if (variant.words[i] != nullptr && Lumo::CompareNoCase(word.c_str(), variant.words[i]) == 0)
                return i;
        }
        Lumo::ThrowKivException(variant.error, word.c_str());
    }
    return 0;
}

void LayoutParser::ReadStation(int elementType) {
    int x = ReadStationCoordinate(mElement, "x");
    int y = ReadStationCoordinate(mElement, "y");
    std::string id = mElement.GetAttribute("id");
    // Active when no names have been collected yet, when the station has no id, or when its id is
    // listed.
    bool active = ActiveNames.empty() || id.empty() || ActiveNames.count(id) != 0;
    bool relative = x == kUnplaced || y == kUnplaced;
    // One missing coordinate is enough: both are then taken from the previous element, so a given
    // x is replaced too.
    if (relative) {
        if (previousType == LAYOUT_NONE)
            Lumo::ThrowKivException("Station needs x and y: %s", mElement.value.ToStdString().c_str());
        int dx = 0;
        int dy = 0;
        DefaultOffset(previousType, elementType, &dx, &dy);
        x = previousX + dx;
        y = previousY + dy;
    }
    // The previous element's type and position are recorded before the checks below, and also for
    // inactive elements and for those for which nothing is built.
    previousX = x;
    previousY = y;
    previousType = elementType;

    int variant = ReadVariant(elementType);
    // An inactive tip meter leaves the board's reference null, so it does not block a later one.
    if (elementType == LAYOUT_TIPMETER && board->GetTipMeterStation() != nullptr)
        throw Lumo::KivException("Only one tip meter allowed.");
    // The robot is made together with the belt, so the ConveyorBelt element must come before any
    // TreatTray.
    if (elementType == LAYOUT_TREATTRAY && board->GetRobot() == nullptr)
        throw Lumo::KivException("You need to specify conveyor belt before the TreatTray.");

    Lumo::RefCountPtr<Station> station;
    if (StationBuilder builder = GetStationBuilder(elementType)) {
        StationRequest request;
        request.board = board;
        request.elementType = elementType;
        request.variant = variant;
        request.active = active;
        request.level = level;
        station = builder(request);
    }
    // With no builder, or a builder that returns null, the element's content is still consumed,
    // and PreviousStation is cleared so that the next relative machine does not stack onto an
    // older one.
    if (!station) {
        // Nothing is built for this element: its content is read and it takes no part in the board.
        if (IsMachineType(elementType))
            ReadMachineContent(nullptr);
        else
            ExpectEndElement(true);
        PreviousStation = nullptr;
        return;
    }

    if (elementType == LAYOUT_TIPMETER)
        board->SetTipMeterStation(active ? station.Get() : nullptr);
    else if (elementType == LAYOUT_TREATTRAY)
        board->SetTreatStation(active ? station.Get() : nullptr);
    else if (elementType == LAYOUT_TRASHCAN) {
        // The can's pictures are laid out for this point; moving it shifts them.
        station->referenceX = station->lastX = 410;
        station->referenceY = station->lastY = 69;
    } else if (elementType == LAYOUT_FUDGEBG && active) {
        WireDecoration(station);
    }
    // An empty id leaves the station's name as the builder set it.
    if (!id.empty())
        station->name = id;

    auto* machine = dynamic_cast<LayoutMachine*>(station.Get());
    if (machine != nullptr && IsMachineType(elementType)) {
        // Wiring looks only in StationsById, so partners must be listed earlier in the file and be
        // active.
        if (active)
            WireMachine(station, *machine);
        // -1 when the attribute is absent. A time of 1 or more is given to the machine after its
        // Time children. With neither, the machine copies the fill times of the latest earlier
        // station of its type, active or not, if that station is a machine.
        int time = mElement.GetAttributeInt("time", -1);
        bool hadTimes = ReadMachineContent(machine);
        if (time >= 1) {
            machine->SetFillTime(time);
        } else if (!hadTimes) {
            auto earlier = LastStationOfType.find(elementType);
            if (earlier != LastStationOfType.end()) {
                if (auto* from = dynamic_cast<LayoutMachine*>(earlier->second.Get()))
                    machine->CopyFillTimes(*from);
            }
        }
        // An active machine placed relative to an active machine directly before it gets that
        // machine stacked onto it.
        if (active && relative && PreviousStation) {
            if (dynamic_cast<LayoutMachine*>(PreviousStation.Get()) != nullptr)
                machine->AddStackedMachine(PreviousStation);
        }
    } else if (IsMachineType(elementType)) {
        // A machine type whose built station is not a LayoutMachine still has its Time children
        // read and their type names checked, but their values go nowhere.
        ReadMachineContent(nullptr);
    } else {
        ExpectEndElement(true);
    }

    // Recorded for inactive stations too, so they can lend fill times and can become the trash
    // can.
    LastStationOfType[elementType] = station;
    station->SetPosition(x, y);
    station->ApplyMove();
    if (active) {
        PreviousStation = station;
        // Keyed by the id as read, the empty id included; a later active station with the same id
        // replaces the earlier one.
        StationsById[id] = station;
        board->AppendStation(station);
        if (elementType == LAYOUT_ICECREAM)
            LayoutHasIceCreamMachine = true;
    } else {
        PreviousStation = nullptr;
    }
}

void LayoutParser::WireMachine(Station* station, LayoutMachine& machine) {
    // Every earlier machine listed in drawbackground gets this station as its highlight partner;
    // ids that are not registered are skipped without error.
    for (const std::string& listed : SplitIds(mElement.GetAttribute("drawbackground"), ", ")) {
        auto found = StationsById.find(listed);
        if (found == StationsById.end())
            continue;
        if (auto* partner = dynamic_cast<LayoutMachine*>(found->second.Get()))
            partner->SetHighlightPartner(station);
    }
    // Listed machines are stacked onto this one, and listed decorations get this station as their
    // machine; other station kinds are ignored.
    for (const std::string& listed : SplitIds(mElement.GetAttribute("drawforeground"), ", ")) {
        auto found = StationsById.find(listed);
        if (found == StationsById.end())
            continue;
        if (dynamic_cast<LayoutMachine*>(found->second.Get()) != nullptr)
            machine.AddStackedMachine(found->second);
        else if (auto* decoration = dynamic_cast<LayoutDecoration*>(found->second.Get()))
            decoration->SetMachine(station);
    }
}

void LayoutParser::WireDecoration(Station* station) {
    // Every earlier machine listed in dirty gets this station as its dirty decoration.
    for (const std::string& listed : SplitIds(mElement.GetAttribute("dirty"), ", \t")) {
        auto found = StationsById.find(listed);
        if (found == StationsById.end())
            continue;
        if (auto* machine = dynamic_cast<LayoutMachine*>(found->second.Get()))
            machine->SetDirtyDecoration(station);
    }
    auto* decoration = dynamic_cast<LayoutDecoration*>(station);
    const std::string* rect = mElement.FindAttribute("dirtyrect");
    if (decoration == nullptr || rect == nullptr)
        return;
    Lumo::TextScanner scanner(*rect);
    // The four values are left, right, top and bottom insets, kept in 64 bits so that the
    // arithmetic below cannot overflow int before the range check.
    int64_t sides[4];
    for (int64_t& side : sides) {
        side = scanner.ReadInt(0);
        scanner.SkipDelimiter();
    }
    Lumo::Image* base = FetchImageById(IMAGE_SHAKEANDHOTFUDGEBASE_ID);
    int64_t w = base != nullptr ? base->GetWidth() : 0;
    int64_t h = base != nullptr ? base->GetHeight() : 0;
    // A non-negative left or top counts from the near edge, and a non-negative right or bottom
    // counts back from the far edge: on a base 100 wide, left 10 and right 20 give x 10 to 80, a
    // width of 70. Without the base image, w and h are 0.
    int64_t x1 = sides[0] >= 0 ? sides[0] : w - sides[0];
    int64_t x2 = sides[1] >= 0 ? w - sides[1] : -sides[1];
    int64_t y1 = sides[2] >= 0 ? sides[2] : h - sides[2];
    int64_t y2 = sides[3] >= 0 ? h - sides[3] : -sides[3];
    // An empty, inverted or oversized rectangle sets no clip at all.
    if (x1 < x2 && y1 < y2 && x2 - x1 <= INT32_MAX && y2 - y1 <= INT32_MAX)
        decoration->SetClip(Lumo::Rect(static_cast<int>(x1), static_cast<int>(y1), static_cast<int>(x2 - x1),
                                       static_cast<int>(y2 - y1)));
}

bool LayoutParser::ReadMachineContent(LayoutMachine* machine) {
    // After the start of a machine element, only its end or a Time child may follow; anything else
    // throws.
    if (!NextElement(true))
        throw Lumo::KivException("Expecting end element");
    if (mElement.type == Lumo::XMLElement::TYPE_END)
        return false;
    if (mElement.type == Lumo::XMLElement::TYPE_START && mElement.value == "Time") {
        ReadFillTimes(machine);
        return true;
    }
    throw Lumo::KivException("Expecting end element");
}

void LayoutParser::ReadFillTimes(LayoutMachine* machine) {
    // Consumes consecutive Time elements until the machine element's end. Each needs a "type"
    // naming a known item and a "val"; when machine is null the type names are still checked but
    // nothing is set.
    while (true) {
        const std::string& typeName = mElement.RequireAttribute("type");
        int product = ItemTypeFromName(typeName);
        if (product == ITEM_NONE)
            Lumo::ThrowKivException("Unknown type: %s", typeName.c_str());
        int ticks = mElement.RequireAttributeInt("val");
        // The machine refuses a product it does not make, and that refusal throws.
        if (machine != nullptr && !machine->SetProductFillTime(ticks, product))
            Lumo::ThrowKivException("Innapropriate type for this machine: %s", typeName.c_str());
        ExpectEndElement(true);
        if (!NextElement(true))
            throw Lumo::KivException("Expecting end element");
        if (mElement.type == Lumo::XMLElement::TYPE_END)
            return;
        if (mElement.type != Lumo::XMLElement::TYPE_START)
            throw Lumo::KivException("Expecting end element");
        if (!(mElement.value == "Time"))
            Lumo::ThrowKivException("Unexpected element: %s", mElement.value.ToStdString().c_str());
    }
}

void LayoutParser::FinishTrashCan() {
    // The latest trash can read, active or not, is attached where the layout put it.
    auto earlier = LastStationOfType.find(LAYOUT_TRASHCAN);
    if (earlier != LastStationOfType.end() && earlier->second) {
        board->AttachTrashCan(earlier->second, false);
        return;
    }
    // With no can in the layout, the factory builds one, which is placed at the end of the belt's
    // track and put into the station list right after the belt; without a builder or a built can,
    // the board gets none.
    StationBuilder builder = GetStationBuilder(LAYOUT_TRASHCAN);
    if (builder == nullptr)
        return;
    StationRequest request;
    request.board = board;
    request.elementType = LAYOUT_TRASHCAN;
    request.level = level;
    Lumo::RefCountPtr<Station> can = builder(request);
    if (!can)
        return;
    board->AttachTrashCan(can, true);
    board->InsertStationAfterBelt(can);
}

} // namespace Mervale
