// The skinned dialog every dialog of the game derives from: background, buttons and fonts from the current
// dialog skin, an optional wide third button, and its open and close animations (a slide from a screen edge, or
// a zoom or fade played over a snapshot). SimpleMessageBox shows a ready-made modal message and waits.
#pragma once

#include "base/RefCount.h"
#include "widget/Dialog.h"
#include "widget/DialogSkin.h"
#include <list>

namespace Lumo {

class MemoryImage;

// How a dialog appears (PlayOpenEffect).
enum DialogOpenEffect : int {
    OPEN_EFFECT_NONE = 0,
    OPEN_EFFECT_SLIDE_FROM_TOP = 1,
    OPEN_EFFECT_ZOOM = 2,
    OPEN_EFFECT_FADE = 3,
};

class SimpleDialog : public Dialog {
public:
    SimpleDialog(int dialogId, bool isModal, const UniString& headerText, const UniString& linesText,
                 const UniString& footerText, int mode);
    ~SimpleDialog() override;

    // Draws the dialog and its buttons into a new snapshot the animation draws instead of the widget tree (or, in
    // 3-D without snapshots, uploads their images now). Nothing when a snapshot exists.
    virtual void CaptureSnapshot();

    void AttachToManager(WidgetManager* widgetManager) override;
    void DetachFromManager(WidgetManager* widgetManager) override;
    void Update() override;
    void Draw(Graphics* g) override;
    void DrawAll(WidgetFlagSet& flags, Graphics* g) override;
    void ZOrderChanged() override;
    void SetVisible(bool isVisible) override;
    void Resize(int newX, int newY, int newWidth, int newHeight) override;
    int GetPreferredHeight(int preferredWidth) override;

    // A wide button (id 1002) spanning both buttons, only on a dialog with two buttons and no third yet.
    void AddWideButton(const UniString& label, bool below);
    void PlaceWideButton();

    void SlideInFromTop();
    void SlideInFromSide(bool fromLeft);
    // The application forgets the dialog at once; the dialog leaves the manager and is deleted when the slide ends.
    void SlideOutToTop();
    void SlideOutToSide(int direction);
    // The step that makes the current slide take about that many updates.
    void SetSlideFrames(int frames);
    bool IsSliding() const { return slideDirection != 0; }

    void ZoomIn();
    void FadeIn();
    // The application forgets the dialog at once; it is deleted when the animation ends.
    void ZoomOut();
    void FadeOut();
    // One of DialogOpenEffect; any other value nothing.
    void PlayOpenEffect(int effect);
    void StartOpenAnimation();
    void StartCloseAnimation();
    void StopAnimation();
    bool IsAnimating() const { return animDirection != 0 && snapshot != nullptr; }
    bool UsesSnapshot();
    // A closing dialog can no longer be clicked.
    void DisableInput();
    // Hides a visible widget for the animation; it is drawn with the dialog instead.
    void AdoptWidget(Widget* widget);

    RefCountPtr<DialogSkin> skin;             // the current skin at construction (TrophyDialog sets it again)
    RefCountPtr<DialogSkinInst> skinInstance; // per-dialog skin state, set by the skin's OnDialogCreated; may be null
    MemoryImage* snapshot = nullptr;          // owned picture the zoom or fade draws; made by CaptureSnapshot
    int slideTarget = 0;                      // slide: the x or y where it stops, in screen pixels
    int slideDirection = 0;                   // slide: -1 or 1 while one runs (its sign along the axis), 0 none
    int slideStep = 20;                       // slide: pixels per update; callers and SetSlideFrames set it
    bool slideVertical = true;                // slide: along y (true) or x; each slide sets it
    int animFrame = 0;                        // zoom or fade: updates played, 0 to animFrames
    int animFrames = 15;                      // zoom or fade: length in updates
    int animDirection = 0;                    // zoom or fade: 1 opening, -1 closing, 0 none
    bool fadeMode = false;                    // zoom or fade: fade (true) or zoom; each Zoom/Fade call sets it
    bool alwaysSnapshot = true;               // animate a snapshot also in 3-D (false: in 3-D the live dialog)
    float zoomOriginX = -1000;                // zoom: screen point it starts from; x -1000 means the centre
    float zoomOriginY = 0;                    // zoom: see zoomOriginX
    float zoomCenterX = 0;                    // zoom: snapshot centre this update, dialog-relative pixels
    float zoomCenterY = 0;                    // zoom: see zoomCenterX
    float animValue = 1.0f;                   // zoom scale or fade opacity, 0 to 1; UpdateAnimation writes it
    bool capturing = false;                   // true while CaptureSnapshot draws the dialog into the snapshot
    std::list<Widget*> adoptedWidgets;        // widgets hidden for the animation and drawn with the dialog
    bool removeWhenSlideEnds = false;         // the slide out deletes the dialog when it arrives
    DialogButton* thirdButton = nullptr;      // owned wide button (id 1002) of AddWideButton, or null
    bool thirdButtonBelow = false;            // wide button: under the pair (true) or above it; AddWideButton sets it
    bool thirdButtonCentred = false;          // wide button: centred at its label's width (with a minimum width)
    int thirdButtonGap = 10;                  // wide button: pixels between it and the pair

protected:
    void UpdateAnimation();
    void DrawSnapshot(Graphics* g);
    void DrawWidgetTree(Graphics* g, Widget* widget, bool force);
    void DrawAdoptedWidgets(Graphics* g);
    // Leaves the manager and goes to the application's deferred delete.
    void RemoveAndDelete();
};

// A modal message of 300 pixels' width, waited on; returns the clicked button id, or INT_MAX when the loop
// ended without one. DIALOG_BUTTONS_FOOTER with an empty footer labels its one button with the "Ok" string.
int SimpleMessageBox(const UniString& header, const UniString& lines, int buttonMode, const UniString& footer);

} // namespace Lumo
