// A machine on the counter that turns one item into another over a fill time: the drink dispensers, the
// ice-cream machines, the milkshake mixer, the fryers, the condiment dispensers and the hot-fudge tap. All are this
// one class, configured by the builders of MachineBuilders.h. The machine holds at most one item; it fills with a
// sound, a status light and an animation (FillAnimations.cpp), and the finished item can be picked up.
// Files: FillingStation.cpp (drops, ticks, sound, speed power-up, inventory), FillingStationDraw.cpp (the five
// drawing places), FillAnimations.cpp (the fill pictures of every product and the fryer).
#pragma once

#include "base/RefCount.h"
#include "game/data/StationFactory.h"
#include "game/model/BubbleSystem.h"
#include "game/model/ImageInfo.h"
#include "game/model/Item.h"
#include "game/model/ItemFlyMgr.h"
#include "game/model/ItemType.h"
#include "game/model/ResourceIds.h"
#include "game/model/Station.h"

#include <map>
#include <set>
#include <vector>

namespace Lumo {
class SoundInstance;
}

namespace Mervale {

class Board;
class FillingStation;
class ImageStation;

// What a machine makes of one input type.
struct Dispenser {
    // The item type the input becomes; ITEM_NONE keeps the type.
    int product = ITEM_NONE;
    // Flair bits added instead; 0 for none.
    int flair = 0;
    // Ticks; 0 takes the machine's default.
    int fillTime = 0;
};

// A fry piece resting in the fryer basket.
struct FryPiece {
    float x = 0;
    float y = 0;
    int cel = 0;
    int jitterX = 0;
    int jitterY = 0;
};

// A fry piece dropping into the side box.
struct FallingPiece {
    float x = 0;
    float y = 0;
    float speed = 0;
    int age = 0;
    int cel = 0;
};

// The machine as built: its products, fill times, pictures, sounds and partners. Written by the builders
// (MachineBuilders.cpp) and the layout reader through LayoutMachine (FillingStation.cpp); fixed once play starts.
struct MachineSetUp {
    Board* board = nullptr;              // the board it was built for (the item flies home from its pointer), or null
    std::set<int> products;              // item types the machine makes; AddProduct
    std::map<int, Dispenser> dispensers; // input item type to what it becomes
    int defaultFillTime = 200;           // ticks, for dispensers without one; SetFillTime
    Lumo::RefCountPtr<ImageInfo> fillAnimation;              // pouring or mixing pictures; builders
    Lumo::RefCountPtr<ImageInfo> secondFillAnimation;        // a second one, or none; builders
    bool glowFillAnimations = false;                         // fill pictures glow too (the mixer)
    std::vector<Lumo::RefCountPtr<ImageInfo>> lowerImages;   // the body, drawn with the room
    std::vector<Lumo::RefCountPtr<ImageInfo>> upperImages;   // nozzles and baskets, over the item
    Lumo::RefCountPtr<ImageInfo> platform;                   // under the item; cel 0 plain, 1-2 sped up
    Lumo::RefCountPtr<ImageInfo> statusLight;                // the status light, 4 cels
    Lumo::RefCountPtr<ImageInfo> shadow;                     // shadow or stand, drawn with the room
    bool shadowTinted = true;                                // tinted with the level's shadow colour
    Lumo::Image* squirtImage = nullptr;                      // the condiment drop picture; builders
    Lumo::RefCountPtr<BubbleSystem> bubbles;                 // soda machines' bubbles, or none
    int fryerKind = 0;                                       // 0 none, 1 onion rings, 2 fries, 3 curly fries
    ResourceId fillSoundId = RESOURCE_ID_NONE;               // the fill sound; builders
    ResourceId doneSound = RESOURCE_ID_NONE;                 // played doneSoundLead ticks before the end
    int doneSoundLead = 20;                                  // ticks; see doneSound
    FillingStation* highlightPartner = nullptr;              // redrawn with this one; SetHighlightPartner
    FillingStation* stackedMachines[2] = {nullptr, nullptr}; // upper layers drawn by this one
    ImageStation* dirtyDecoration = nullptr;                 // redrawn over the glow; layout reader
    bool drawsUpperLayer = true;                             // false: a stacked machine draws it instead
};

// The fill under way: the item, its progress and its sound. Written by DropItem, Update, CompleteFill, ClearItem and
// the fill sound's helpers (FillingStation.cpp); the board pauses and forgets the sound.
struct MachineFill {
    Lumo::RefCountPtr<Item> item;             // the item in the machine, or none
    const Dispenser* dispenser = nullptr;     // the entry in use, set as a fill starts
    int fillTicks = 0;                        // ticks filled, 0..fillTime; Update
    int fillTime = 200;                       // ticks the current fill takes; 10 while sped up
    ItemFlyMgr flights;                       // the item flying back into the machine
    Lumo::SoundInstance* fillSound = nullptr; // the playing fill sound, owned, or null
    int fillSoundTicks = 0;                   // ticks the fill sound still plays
    bool fillSoundPaused = false;             // paused by the board; the next tick resumes
};

// The speed power-up's state. Written by SetSpeedUp, StartSpeedUpEffect, SetSpeedUpEndCountdown and Update
// (FillingStation.cpp), at the board's call.
struct MachineSpeedUp {
    bool speedOn = false;   // the speed power-up is on; SetSpeedUp
    int speedGlowTicks = 0; // blinking look before it ends; SetSpeedUpEndCountdown
    int speedFlyTicks = 0;  // ticks left of the bolt flying in, 0..20
    int speedFlyFromX = 0;  // board pixels the bolt starts from; StartSpeedUpEffect
    int speedFlyFromY = 0;  // the same, y
};

// What the drawing keeps from frame to frame: the fryer's pieces (FillAnimations.cpp), whether a fill drew the whole
// item and the partner's redraw request (FillingStationDraw.cpp, ImageStation.cpp).
struct MachineDrawing {
    std::vector<FallingPiece> fallingPieces; // fryer pieces falling in; FillAnimations
    std::vector<FryPiece> fryPieces;         // fryer pieces resting; FillAnimations
    bool itemDrawnWithFill = false;          // this frame a fill drew the whole picture
    bool partnerRedraw = false;              // redraw the lower layer next frame; partner
};

class FillingStation : public Station, public LayoutMachine {
public:
    FillingStation();
    ~FillingStation() override;

    // Station operations.
    void Draw(Lumo::Graphics& g) override;
    // The glow of the platform's cel 0, built once.
    bool EnsureHighlightImage() override;
    // Every picture, the bubbles and the fry pieces move by the move delta.
    void OnMoved() override;
    // Any item within 50 pixels of the machine's position.
    bool DropDistance(Item* dropped, float* distanceSquared) override;
    void Reset() override;
    void Refresh() override;
    void FlyItemHome() override;
    // The speed bolt flying in, then the item flying back.
    void DrawOverlay(Lumo::Graphics& g) override;
    // The shadow and the body, with the room.
    void DrawBackground(Lumo::Graphics& g) override;
    bool DropItem(Item* dropped, bool testOnly, Lumo::RefCountPtr<Item>* out) override;
    void ReportItems(AvailableItems& inventory) override;
    // The item once it is finished.
    void GetItems(std::vector<Item*>& items) override;
    Lumo::RefCountPtr<Item> PickItemAt(int px, int py, bool peekOnly) override;
    Lumo::RefCountPtr<Item> TakeItem(Item* taken) override;
    bool HasOverlay() override;
    bool RemoveItem(Item* removed, bool alsoUnfinished) override;
    void SetPosition(int px, int py) override;
    void Update() override;

    // The glow, the platform and the bubbles.
    virtual void DrawLower(Lumo::Graphics& g);
    // The item with its fill, the resting animations and the upper images.
    virtual void DrawUpper(Lumo::Graphics& g);
    // The union of the lower and upper images, the resting fill animation and the platform.
    virtual Lumo::Rect GetImageBounds();

    // The builders' configuration.
    void AddProduct(int inputType, int productType);
    void AddFlairProduct(int inputType, int flairBits);

    // LayoutMachine: the layout reader's wiring.
    void SetFillTime(int ticks) override;
    // A val below 1 leaves the product on the default time; still true when the machine takes the product.
    bool SetProductFillTime(int ticks, int productType) override;
    void CopyFillTimes(LayoutMachine& from) override;
    void SetHighlightPartner(Station* partner) override;
    void AddStackedMachine(Station* machine) override;
    void SetDirtyDecoration(Station* decoration) override;

    // The speed power-up: on completes a fill under way; fills then take 10 ticks and play the done sound.
    void SetSpeedUp(bool on);
    // The bolt flies from the point to the machine in 20 ticks.
    void StartSpeedUpEffect(int fromX, int fromY);
    // The speed look blinks for the ticks before the power-up ends.
    void SetSpeedUpEndCountdown(int ticks);
    // Pauses a playing fill sound; the next tick resumes it.
    void PauseFillSound();
    // Lets go of the fill sound without touching it (the sound channels are gone).
    void ForgetFillSound();
    // 0 none, 1 onion rings, 2 fries, 3 curly fries: the resting pieces of the basket.
    void SetFryerKind(int kind);
    void ClearItem();
    void CompleteFill();
    bool IsFinished() const { return filling.item && filling.fillTicks >= filling.fillTime; }
    bool IsFilling() const { return filling.item && filling.fillTicks < filling.fillTime; }

    // The machine's state by concern; each group says which files write it.
    MachineSetUp setUp;
    MachineFill filling;
    MachineSpeedUp speedUp;
    MachineDrawing drawing;

private:
    void ReleaseFillSound();
    void StartFillSound();
    void UpdateFillSound();
    // Draws the platform in one pass: white (255) or the additive pass's grey level.
    void DrawPlatform(Lumo::Graphics& g, int level);
    bool Glowing() const { return highlighted || highlightFade > 0; }

    // FillAnimations.cpp.
    void DrawItemWithFill(Lumo::Graphics& g);
    void DrawFill(Lumo::Graphics& g);
    void DrawSodaPour(Lumo::Graphics& g, int product);
    void DrawIceCreamIntoCup(Lumo::Graphics& g, int product);
    void DrawIceCreamOntoSoda(Lumo::Graphics& g, int product);
    void DrawShakeMixing(Lumo::Graphics& g, int product);
    void DrawSundaeFill(Lumo::Graphics& g, int product);
    void DrawFudgePour(Lumo::Graphics& g);
    void DrawSideBoxFill(Lumo::Graphics& g, int product);
    void DrawCondimentSquirt(Lumo::Graphics& g);
    void DrawFallingPieces(Lumo::Graphics& g);
    void DrawFryerBasket(Lumo::Graphics& g);
    void UpdateFryer();
    void RestFryPieces();
    void DrawFillAnimations(Lumo::Graphics& g);
};

} // namespace Mervale
