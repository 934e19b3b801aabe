/*
 * Builds every filling machine on the counter from fixed tables of pictures placed in board
 * pixels, plus its fill and done sounds, its product map and its fill animations, and registers
 * the layout reader's builders by layout type. NewMachine fills in the parts all machines share;
 * each Create function then adds what is particular to its kind, with the variant clamped to one
 * of three flavours. The layout builders wrap each machine through AsStation so that it records
 * its board. The same registration also covers the tip meter, the treat tray and the fudge-corner
 * decoration.
 */
#include "game/board/MachineBuilders.h"

#include "game/board/Board.h"
#include "game/board/ImageStation.h"
#include "game/board/TipMeter.h"
#include "game/board/TreatStation.h"
#include "game/data/LevelRecord.h"
#include "game/data/StationFactory.h"

#include <algorithm>

namespace Mervale {

namespace {

// A picture resource placed at a board pixel position.
struct Picture {
    ResourceId id;
    int x;
    int y;
};

// The pictures of one machine at the standard layout; an id of RESOURCE_ID_NONE is no picture.
struct MachineArt {
    Picture shadow;
    Picture body;
    Picture platform;
    Picture upper;
    Picture statusLight;
    // The machine's home point: NewMachine makes it the reference point, the last point and the
    // position.
    int homeX;
    int homeY;
};

// The empty picture: Info returns an empty pointer for it, and NewMachine adds no body or upper
// image for it.
constexpr Picture kNone = {RESOURCE_ID_NONE, 0, 0};

// Wraps a picture in an ImageInfo with its frame count, loop range and whether it shows at rest.
// For example, Info(kStream[t], 61, 20, 41) gives 61 frames looping over 20..41. Any picture with
// no id gives an empty pointer, so optional slots such as shadow or statusLight stay unset.
Lumo::RefCountPtr<ImageInfo> Info(const Picture& picture, int frames = 1, int loopFirst = -1, int loopLast = -1,
                                  bool atRest = false) {
    if (picture.id == RESOURCE_ID_NONE)
        return Lumo::RefCountPtr<ImageInfo>();
    return new ImageInfo(FetchImageById(picture.id), picture.x, picture.y, frames, loopFirst, loopLast, atRest);
}

// Sets the parts every machine shares. The platform gets 3 cels (0 plain, 1-2 for the speed look)
// and the status light 4 cels. The reference and last points are set to the home point before
// SetPosition is called with that same point.
Lumo::RefCountPtr<FillingStation> NewMachine(const MachineArt& art, ResourceId fillSound, ResourceId doneSound,
                                             int doneLead) {
    Lumo::RefCountPtr<FillingStation> machine(new FillingStation());
    machine->setUp.fillSoundId = fillSound;
    machine->setUp.doneSound = doneSound;
    machine->setUp.doneSoundLead = doneLead;
    machine->setUp.shadow = Info(art.shadow);
    if (art.body.id != RESOURCE_ID_NONE)
        machine->setUp.lowerImages.push_back(Info(art.body));
    machine->setUp.platform = Info(art.platform, 3);
    if (art.upper.id != RESOURCE_ID_NONE)
        machine->setUp.upperImages.push_back(Info(art.upper));
    machine->setUp.statusLight = Info(art.statusLight, 4);
    machine->referenceX = machine->lastX = art.homeX;
    machine->referenceY = machine->lastY = art.homeY;
    machine->SetPosition(art.homeX, art.homeY);
    return machine;
}

// Clamps the variant into 0..2, the row range of every three-row table here. A variant of 5 picks
// row 2 and -1 picks row 0.
int Flavour(int type) {
    return std::clamp(type, 0, 2);
}

} // namespace

// Gives each listed input its flavour's flair bit rather than a new item type. Ketchup (t 0) gets
// FLAIR_KETCHUP, mustard FLAIR_KETCHUP << 1 and ranch FLAIR_KETCHUP << 2. The squirt picture is
// IMAGE_SPLOOGE_KETCHUP_ID + t, which relies on the three squirt ids being consecutive in flavour
// order.
Lumo::RefCountPtr<FillingStation> CreateCondimentMachine(int type) {
    static const MachineArt kArt[3] = {
        {{IMAGE_KETCHUP_MACHINE_SHADOW_ID, 84, 334},
         {IMAGE_KETCHUP_MACHINE_ID, 59, 238},
         {IMAGE_PLATFORM_KETCHUP_ID, 118, 339},
         kNone,
         {IMAGE_PLATFORMLIGHT_KETCHUP_ID, 124, 351},
         142,
         347},
        {{IMAGE_MUSTARD_MACHINE_SHADOW_ID, 0, 364},
         {IMAGE_MUSTARD_MACHINE_ID, 0, 257},
         {IMAGE_PLATFORM_MUSTARD_ID, 42, 360},
         kNone,
         {IMAGE_PLATFORMLIGHT_MUSTARD_ID, 54, 371},
         69,
         367},
        {{IMAGE_RANCH_MACHINE_SHADOW_ID, 182, 320},
         {IMAGE_RANCH_MACHINE_ID, 174, 233},
         {IMAGE_PLATFORM_RANCH_ID, 191, 334},
         kNone,
         {IMAGE_PLATFORMLIGHT_RANCH_ID, 195, 346},
         215,
         342},
    };
    static const Picture kStream[3] = {
        {IMAGE_STREAM_KETCHUP_ID, 130, 265}, {IMAGE_STREAM_MUSTARD_ID, 47, 284}, {IMAGE_STREAM_RANCH_ID, 212, 260}};
    // The input item types that take a condiment, given as raw type numbers.
    static const int kInputs[] = {0,  1,  2,  3,  4,  5,  6,  7,  49, 50, 51, 52, 53,
                                  54, 74, 76, 19, 68, 70, 72, 35, 10, 11, 12, 18, 75};
    int t = Flavour(type);
    Lumo::RefCountPtr<FillingStation> machine =
        NewMachine(kArt[t], SOUND_CONDIMENT_FILL_ID, SOUND_CONDIMENT_FILL_DONE_ID, 30);
    for (int input : kInputs)
        machine->AddFlairProduct(input, FLAIR_KETCHUP << t);
    // The stream is 61 frames, looping over frames 20..41 while the fill runs.
    machine->setUp.fillAnimation = Info(kStream[t], 61, 20, 41);
    machine->setUp.squirtImage = FetchImageById(IMAGE_SPLOOGE_KETCHUP_ID + t);
    return machine;
}

// Products follow the small/large pairing of the item types: small and large of one flavour sit
// together, so t = 2 makes ITEM_SMALLCOLA + 4 and ITEM_LARGECOLA + 4. The done sound plays 40
// ticks before the fill ends.
Lumo::RefCountPtr<FillingStation> CreateSodaMachine(int type) {
    static const MachineArt kArt[3] = {
        {{IMAGE_COLA_MACHINE_SHADOW_ID, 443, 134},
         {IMAGE_COLA_MACHINE_ID, 504, 0},
         {IMAGE_PLATFORM_COLA_ID, 509, 99},
         {IMAGE_COLA_NOZZLE_ID, 506, 0},
         {IMAGE_PLATFORMLIGHT_COLA_ID, 512, 107},
         530,
         104},
        {{IMAGE_ORANGE_MACHINE_SHADOW_ID, 484, 120},
         {IMAGE_ORANGE_MACHINE_ID, 461, 0},
         {IMAGE_PLATFORM_ORANGE_ID, 448, 96},
         {IMAGE_ORANGE_NOZZLE_ID, 459, 0},
         {IMAGE_PLATFORMLIGHT_ORANGE_ID, 449, 104},
         472,
         101},
        {{IMAGE_LEMONLIME_MACHINE_SHADOW_ID, 566, 134},
         {IMAGE_LEMONLIME_MACHINE_ID, 533, 0},
         {IMAGE_PLATFORM_LIME_ID, 564, 96},
         {IMAGE_LEMONLIME_NOZZLE_ID, 549, 0},
         {IMAGE_PLATFORMLIGHT_LIME_ID, 572, 102},
         585,
         99},
    };
    static const Picture kAnim[3] = {
        {IMAGE_COLA_ANIM_ID, 529, 42}, {IMAGE_ORANGE_ANIM_ID, 470, 39}, {IMAGE_LIME_ANIM_ID, 583, 39}};
    int t = Flavour(type);
    Lumo::RefCountPtr<FillingStation> machine = NewMachine(kArt[t], SOUND_DRINK_FILL_ID, SOUND_DRINK_FILL_DONE_ID, 40);
    machine->AddProduct(ITEM_SMALLDRINKCONT, ITEM_SMALLCOLA + 2 * t);
    machine->AddProduct(ITEM_LARGEDRINKCONT, ITEM_LARGECOLA + 2 * t);
    // Only the first flavour also turns a vanilla shake base into a cola float; the vanilla
    // ice-cream machine makes the same float from the cola side.
    if (t == 0) {
        machine->AddProduct(ITEM_SMALLVANILLASHAKEPRE, ITEM_SMALLVANILLACOLAFLOAT);
        machine->AddProduct(ITEM_LARGEVANILLASHAKEPRE, ITEM_LARGEVANILLACOLAFLOAT);
    }
    // Seven frames looping over all of them (0..6).
    machine->setUp.fillAnimation = Info(kAnim[t], 7, 0, 6);
    // The machine's rising bubbles: area, numbers of each kind, speed and grey level.
    switch (t) {
    case 0:
        machine->setUp.bubbles = new BubbleSystem(509, 0, 40, 73, 40, 20, 0.2f, 0.1f, 50, 50);
        break;
    case 1:
        machine->setUp.bubbles = new BubbleSystem(468, 0, 36, 68, 40, 20, 0.2f, 0.1f, 30, 50);
        break;
    default:
        machine->setUp.bubbles = new BubbleSystem(553, 0, 33, 69, 50, 10, 0.2f, 0.1f, 30, 30);
        break;
    }
    return machine;
}

// Adds the hot-fudge flair to every type from ITEM_SMALLVANILLASUNDAE to
// ITEM_LARGESTRAWBERRYSUNDAE, so it relies on the sundae types forming one unbroken range. Its
// shadow is drawn untinted.
Lumo::RefCountPtr<FillingStation> CreateToppingMachine() {
    static const MachineArt kArt = {{IMAGE_HOTFUDGE_PLAFORM_SHADOW_ID, 652, 317},
                                    {IMAGE_HOTFUDGEMACHINE_ID, 666, 220},
                                    {IMAGE_PLATFORM_HOTFUDGE_ID, 652, 317},
                                    kNone,
                                    {IMAGE_PLATFORMLIGHT_HOTFUDGE_ID, 654, 327},
                                    685,
                                    325};
    Lumo::RefCountPtr<FillingStation> machine = NewMachine(kArt, SOUND_FUDGE_FILL_ID, SOUND_FUDGE_FILL_DONE_ID, 20);
    for (int input = ITEM_SMALLVANILLASUNDAE; input <= ITEM_LARGESTRAWBERRYSUNDAE; ++input)
        machine->AddFlairProduct(input, FLAIR_HOTFUDGE);
    machine->setUp.fillAnimation = Info({IMAGE_HOTFUDGESTREAM_ID, 679, 261}, 61, 20, 40);
    machine->setUp.shadowTinted = false;
    return machine;
}

// Drink containers become shake bases and sundae containers become sundaes, stepping by 2 * t like
// the soda machine. Both the stream and the knob are shown at rest: DrawUpper draws their cel 0
// whenever no fill drew the item. Only the stream counts in GetImageBounds.
Lumo::RefCountPtr<FillingStation> CreateIceCreamMachine(int type) {
    static const MachineArt kArt[3] = {
        {{IMAGE_VANILLA_MACHINE_SHADOW_ID, 677, 32},
         {IMAGE_VANILLA_MACHINE_ID, 638, 32},
         {IMAGE_PLATFORM_VANILLA_ID, 617, 136},
         kNone,
         {IMAGE_PLATFORMLIGHT_VANILLA_ID, 618, 142},
         643,
         142},
        {{IMAGE_CHOCOLATE_MACHINE_SHADOW_ID, 720, 22},
         {IMAGE_CHOCOLATE_MACHINE_ID, 677, 35},
         {IMAGE_PLATFORM_CHOCOLATE_ID, 675, 143},
         kNone,
         {IMAGE_PLATFORMLIGHT_CHOCOLATE_ID, 676, 151},
         698,
         150},
        {{IMAGE_STRAWBERRY_MACHINE_SHADOW_ID, 768, 165},
         {IMAGE_STRAWBERRY_MACHINE_ID, 729, 36},
         {IMAGE_PLATFORM_STRAWBERRY_ID, 737, 143},
         kNone,
         {IMAGE_PLATFORMLIGHT_STRAWBERRY_ID, 743, 152},
         765,
         150},
    };
    static const Picture kStream[3] = {{IMAGE_STREAM_VANILLA_ID, 628, 66},
                                       {IMAGE_STREAM_CHOCOLATE_ID, 685, 73},
                                       {IMAGE_STREAM_STRAWBERRY_ID, 750, 74}};
    static const Picture kKnob[3] = {
        {IMAGE_KNOB_VANILLA_ID, 625, 37}, {IMAGE_KNOB_CHOCOLATE_ID, 680, 44}, {IMAGE_KNOB_STRAWBERRY_ID, 743, 45}};
    int t = Flavour(type);
    Lumo::RefCountPtr<FillingStation> machine =
        NewMachine(kArt[t], SOUND_ICECREAM_FILL_ID, SOUND_ICECREAM_FILL_DONE_ID, 30);
    machine->AddProduct(ITEM_SMALLDRINKCONT, ITEM_SMALLVANILLASHAKEPRE + 2 * t);
    machine->AddProduct(ITEM_LARGEDRINKCONT, ITEM_LARGEVANILLASHAKEPRE + 2 * t);
    machine->AddProduct(ITEM_SMALLSUNDAECONT, ITEM_SMALLVANILLASUNDAE + 2 * t);
    machine->AddProduct(ITEM_LARGESUNDAECONT, ITEM_LARGEVANILLASUNDAE + 2 * t);
    if (t == 0) {
        machine->AddProduct(ITEM_SMALLCOLA, ITEM_SMALLVANILLACOLAFLOAT);
        machine->AddProduct(ITEM_LARGECOLA, ITEM_LARGEVANILLACOLAFLOAT);
    }
    machine->setUp.fillAnimation = Info(kStream[t], 41, 20, 41, true);
    // The knob has 51 frames and no loop range (-1, -1).
    machine->setUp.secondFillAnimation = Info(kKnob[t], 51, -1, -1, true);
    return machine;
}

// Maps the six consecutive shake bases (i = 0..5) to the six consecutive finished shakes, so both
// ranges must keep the same order. The machine has no body image, so a glowing mixer draws no
// lower images again.
Lumo::RefCountPtr<FillingStation> CreateMilkShakeMachine() {
    static const MachineArt kArt = {{IMAGE_SHAKE_PLATFORM_SHADOW_ID, 710, 333},
                                    kNone,
                                    {IMAGE_PLATFORM_SHAKE_ID, 710, 333},
                                    kNone,
                                    {IMAGE_PLATFORMLIGHT_SHAKE_ID, 711, 343},
                                    739,
                                    339};
    Lumo::RefCountPtr<FillingStation> machine = NewMachine(kArt, SOUND_MILKSHAKE_ID, SOUND_MILKSHAKE_DONE_ID, 30);
    for (int i = 0; i < 6; ++i)
        machine->AddProduct(ITEM_SMALLVANILLASHAKEPRE + i, ITEM_SMALLVANILLASHAKE + i);
    // The mixer has 45 frames looping over 6..39 and is shown at rest. glowFillAnimations makes
    // DrawUpper add an additive pass over its resting cel while the machine glows.
    machine->setUp.fillAnimation = Info({IMAGE_SHAKEMIXERANIM_ID, 722, 234}, 45, 6, 39, true);
    machine->setUp.shadowTinted = false;
    machine->setUp.glowFillAnimations = true;
    return machine;
}

Lumo::RefCountPtr<FillingStation> CreateSidesMachine(int type) {
    static const MachineArt kArt[3] = {
        {{IMAGE_FRENCHFRY_MACHINE_SHADOW_ID, 196, 0},
         {IMAGE_FRENCHFRY_MACHINE_ID, 247, 0},
         {IMAGE_PLATFORM_FRIES_ID, 267, 97},
         {IMAGE_CAGE_FRIES_ID, 262, 0},
         {IMAGE_PLATFORMLIGHT_COLA_ID, 269, 105},
         287,
         101},
        {{IMAGE_ONIONRING_MACHINE_SHADOW_ID, 173, 0},
         {IMAGE_ONIONRING_MACHINE_ID, 221, 0},
         {IMAGE_PLATFORM_ONIONRING_ID, 212, 97},
         {IMAGE_CAGE_ONIONRINGS_ID, 209, 0},
         {IMAGE_PLATFORMLIGHT_ORANGE_ID, 213, 104},
         234,
         101},
        {{IMAGE_CURLYFRY_MACHINE_SHADOW_ID, 212, 0},
         {IMAGE_CURLYFRY_MACHINE_ID, 289, 0},
         {IMAGE_PLATFORM_CURLYFRIES_ID, 316, 93},
         {IMAGE_CAGE_CURLYFRIES_ID, 314, 0},
         {IMAGE_PLATFORMLIGHT_LIME_ID, 323, 99},
         342,
         96},
    };
    // Row index to the fryer numbering of SetFryerKind: fries (t 0) gives 2, onion rings 1, curly
    // fries 3.
    static const int kFryerKind[3] = {2, 1, 3};
    int t = Flavour(type);
    // No fill animation is set here; the fryer's basket and pieces take its place. The status
    // lights reuse the soda machines' light pictures.
    Lumo::RefCountPtr<FillingStation> machine = NewMachine(kArt[t], SOUND_SIDE_FILL_ID, SOUND_SIDE_FILL_DONE_ID, 20);
    machine->AddProduct(ITEM_SMALLSIDECONT, ITEM_SMALLFRIES + 2 * t);
    machine->AddProduct(ITEM_LARGESIDECONT, ITEM_LARGEFRIES + 2 * t);
    machine->SetFryerKind(kFryerKind[t]);
    return machine;
}

// ---------------------------------------------------------------------------------------------------------------
// The layout reader's builders

namespace {

// Records the request's board, or null when it is not a Board, and hands back the same machine as
// a Station.
Lumo::RefCountPtr<Station> AsStation(Lumo::RefCountPtr<FillingStation> machine, const StationRequest& request) {
    machine->setUp.board = dynamic_cast<Board*>(request.board);
    return Lumo::RefCountPtr<Station>(machine.Get());
}

Lumo::RefCountPtr<Station> BuildIceCream(const StationRequest& request) {
    return AsStation(CreateIceCreamMachine(request.variant), request);
}

Lumo::RefCountPtr<Station> BuildSoda(const StationRequest& request) {
    return AsStation(CreateSodaMachine(request.variant), request);
}

Lumo::RefCountPtr<Station> BuildSides(const StationRequest& request) {
    return AsStation(CreateSidesMachine(request.variant), request);
}

Lumo::RefCountPtr<Station> BuildTopping(const StationRequest& request) {
    return AsStation(CreateToppingMachine(), request);
}

Lumo::RefCountPtr<Station> BuildMilkShake(const StationRequest& request) {
    return AsStation(CreateMilkShakeMachine(), request);
}

Lumo::RefCountPtr<Station> BuildCondiment(const StationRequest& request) {
    return AsStation(CreateCondimentMachine(request.variant), request);
}

// With no Board behind the request there is no tip meter, and the builder returns a null station.
Lumo::RefCountPtr<Station> BuildTipMeter(const StationRequest& request) {
    auto* board = dynamic_cast<Board*>(request.board);
    return board != nullptr ? new TipMeter(board) : nullptr;
}

// The tray is tied to the board's assembly robot and belt. It takes single pickup only when the
// level record asks for it.
Lumo::RefCountPtr<Station> BuildTreatTray(const StationRequest& request) {
    auto* board = dynamic_cast<Board*>(request.board);
    if (board == nullptr)
        return Lumo::RefCountPtr<Station>();
    Lumo::RefCountPtr<TreatStation> tray(new TreatStation(board, board->counter.assemblyRobot));
    if (request.level != nullptr && request.level->SampleTray_SinglePickup)
        tray->SetSinglePickup(true);
    tray->AttachBelt(board->counter.belt, request.active);
    return Lumo::RefCountPtr<Station>(tray.Get());
}

// Ignores the request. Both pictures have fixed positions, and the reference point is the
// foreground's position, 626, 208. No machine or clip is set here; the layout reader sets them
// through SetMachine and SetClip.
Lumo::RefCountPtr<Station> BuildDecoration(const StationRequest&) {
    Lumo::RefCountPtr<ImageStation> decoration(new ImageStation());
    decoration->background = new ImageInfo(IMAGE_TOPPINGSTATION_SHADOW, 624, 343, 1, -1, -1, false);
    decoration->foreground = new ImageInfo(IMAGE_SHAKEANDHOTFUDGEBASE, 626, 208, 1, -1, -1, false);
    decoration->referenceX = decoration->lastX = 626;
    decoration->referenceY = decoration->lastY = 208;
    return Lumo::RefCountPtr<Station>(decoration.Get());
}

} // namespace

// Registers nine builders, one per layout type. The six machine builders go through AsStation, so
// every machine the layout reader builds knows its board.
void InstallMachineStationBuilders() {
    SetStationBuilder(LAYOUT_ICECREAM, &BuildIceCream);
    SetStationBuilder(LAYOUT_SODA, &BuildSoda);
    SetStationBuilder(LAYOUT_SIDES, &BuildSides);
    SetStationBuilder(LAYOUT_TOPPING, &BuildTopping);
    SetStationBuilder(LAYOUT_MILKSHAKE, &BuildMilkShake);
    SetStationBuilder(LAYOUT_CONDIMENT, &BuildCondiment);
    SetStationBuilder(LAYOUT_TIPMETER, &BuildTipMeter);
    SetStationBuilder(LAYOUT_TREATTRAY, &BuildTreatTray);
    SetStationBuilder(LAYOUT_FUDGEBG, &BuildDecoration);
}

} // namespace Mervale
