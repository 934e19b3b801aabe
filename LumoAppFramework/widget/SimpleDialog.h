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

    RefCountPtr<DialogSkin> skin;
    RefCountPtr<DialogSkinInst> skinInstance;
    MemoryImage* snapshot = nullptr;
    int slideTarget = 0;
    int slideDirection = 0;
    int slideStep = 20;
    bool slideVertical = true;
    int animFrame = 0;
    int animFrames = 15;
    int animDirection = 0;
    bool fadeMode = false;
    bool alwaysSnapshot = true;
    // Where a zoom starts from in screen coordinates; x -1000 means none.
    float zoomOriginX = -1000;
    float zoomOriginY = 0;
    float zoomCenterX = 0;
    float zoomCenterY = 0;
    float animValue = 1.0f;
    bool capturing = false;
    std::list<Widget*> adoptedWidgets;
    bool removeWhenSlideEnds = false;
    DialogButton* thirdButton = nullptr;
    bool thirdButtonBelow = false;
    bool thirdButtonCentred = false;
    int thirdButtonGap = 10;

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
