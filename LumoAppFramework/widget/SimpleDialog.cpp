/*
 * Implements the skinned dialog on top of Dialog. The constructor takes the current or default
 * skin, makes its buttons from the skin, and sets fonts and insets; the skin's OnDialogCreated may
 * attach a skinInstance that Resize, Update and Draw forward to. The optional wide third button is
 * added to the manager as a widget of its own, so attaching, detaching, z-order, visibility and
 * preferred height are each extended to carry it. Update drives two separate motions: a slide
 * stepping x or y to slideTarget, and a zoom or fade stepping animValue over animFrames updates.
 * Closing effects kill the dialog in the application at once and delete it only when they finish.
 */
#include "widget/SimpleDialog.h"
#include "app/LumoAppBase.h"
#include "base/LazyTransform.h"
#include "base/Lerp.h"
#include "base/Matrix3.h"
#include "graphics/Graphics.h"
#include "graphics/Image.h"
#include "graphics/MemoryImage.h"
#include "graphics/PrecacheImage.h"
#include "widget/WidgetManager.h"
#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace Lumo {

namespace {

// The skin a new dialog takes: the current one, or the default skin when the application has installed none.
RefCountPtr<DialogSkin> SkinForNewDialog() {
    if (!CurrentDialogSkin())
        InstallDefaultDialogSkin();
    return CurrentDialogSkin();
}

} // namespace

SimpleDialog::SimpleDialog(int dialogId, bool isModal, const UniString& headerText, const UniString& linesText,
                           const UniString& footerText, int mode)
    : Dialog(nullptr, nullptr, dialogId, isModal, headerText, linesText, footerText, DIALOG_BUTTONS_NONE),
      skin(SkinForNewDialog()) {
    buttonMode = mode;
    componentImage = skin->backgroundImage;
    // The image-less defaults of Dialog do not apply: the skin's buttons carry their own label colours.
    Widget::SetColor(3, Color(255, 255, 255));
    Widget::SetColor(4, Color(255, 255, 255));
    // Yes/No and OK/Cancel get two skin buttons, footer mode one button labelled with the footer,
    // and any other mode none.
    if (mode == DIALOG_BUTTONS_YES_NO || mode == DIALOG_BUTTONS_OK_CANCEL) {
        firstButton = skin->CreateButton(kFirstButtonId, this, UniString(), nullptr);
        firstButton->label = mode == DIALOG_BUTTONS_YES_NO ? gDialogYesLabel : gDialogOkLabel;
        secondButton = skin->CreateButton(kSecondButtonId, this, UniString(), nullptr);
        secondButton->label = mode == DIALOG_BUTTONS_YES_NO ? gDialogNoLabel : gDialogCancelLabel;
    } else if (mode == DIALOG_BUTTONS_FOOTER) {
        firstButton = skin->CreateButton(kFirstButtonId, this, UniString(), nullptr);
        firstButton->label = footer;
    }
    if (Image* image = skin->buttonImage)
        buttonHeight = image->mRows >= 2 ? image->GetCelHeight() : image->GetHeight() / 3;
    SetHeaderFont(skin->headerFont);
    SetLinesFont(skin->textFont);
    textInsets = Insets(24, 10, 24, 24);
    headerGap = 20;
    // Runs last so the skin sees the finished dialog; it may set skinInstance here.
    skin->OnDialogCreated(this);
}

SimpleDialog::~SimpleDialog() {
    // The dialog owns thirdButton and snapshot. Adopted widgets are only referenced, so the list
    // is just cleared.
    delete thirdButton;
    delete snapshot;
    adoptedWidgets.clear();
    skinInstance = nullptr;
    skin = nullptr;
}

void SimpleDialog::Resize(int newX, int newY, int newWidth, int newHeight) {
    Dialog::Resize(newX, newY, newWidth, newHeight);
    if (skinInstance)
        skinInstance->Resize(newX, newY, newWidth, newHeight);
    // Every resize lays the wide button out again against the pair's new positions.
    PlaceWideButton();
}

void SimpleDialog::AttachToManager(WidgetManager* widgetManager) {
    Dialog::AttachToManager(widgetManager);
    if (thirdButton)
        widgetManager->AddWidget(thirdButton);
}

void SimpleDialog::DetachFromManager(WidgetManager* widgetManager) {
    Dialog::DetachFromManager(widgetManager);
    if (thirdButton)
        widgetManager->RemoveWidget(thirdButton);
}

void SimpleDialog::ZOrderChanged() {
    Dialog::ZOrderChanged();
    // Keeps the separately managed wide button in front of the dialog after any reordering.
    if (manager && thirdButton && manager->HasWidget(thirdButton))
        manager->PutInFront(thirdButton, this);
}

void SimpleDialog::SetVisible(bool isVisible) {
    if (isVisible == visible)
        return;
    Dialog::SetVisible(isVisible);
    if (thirdButton)
        thirdButton->SetVisible(isVisible);
}

int SimpleDialog::GetPreferredHeight(int preferredWidth) {
    int h = Dialog::GetPreferredHeight(preferredWidth);
    // Adds the wide button's row: its height plus 16 pixels.
    if (thirdButton)
        h += buttonHeight + 16;
    return h;
}

void SimpleDialog::AddWideButton(const UniString& label, bool below) {
    // A wide button needs both buttons to span; a second call keeps the first one.
    if (!firstButton || !secondButton || thirdButton)
        return;
    thirdButton = skin->CreateButton(kLastResultButtonId, this, UniString(), nullptr);
    thirdButton->label = label;
    thirdButtonBelow = below;
    PlaceWideButton();
    if (manager)
        manager->AddWidget(thirdButton);
}

void SimpleDialog::PlaceWideButton() {
    if (!thirdButton)
        return;
    DialogButton* left = GetLeftButton();
    DialogButton* right = GetRightButton();
    thirdButton->Layout(MatchHeight | PutAbove | AlignLeft, left, 0, -thirdButtonGap, 0, 0);
    thirdButton->Layout(StretchToRight, right, 0, 0, 0, 0);
    // Below: the wide button and the pair swap rows. The wide button takes the pair's y, and both
    // buttons take the wide button's former y.
    if (thirdButtonBelow) {
        const int wideY = thirdButton->y;
        thirdButton->Move(thirdButton->x, left->y);
        left->Move(left->x, wideY);
        right->Move(right->x, left->y);
    }
    // Centred between the insets at max(buttonMinWidth, label + extra). With x 100, width 300, 24
    // + 0 on each side and w 120, the left edge is 100 + 24 + (300 - 48 - 120) / 2 = 190.
    if (thirdButtonCentred && buttonMinWidth > 0) {
        const int l = backgroundInsets.left + textInsets.left;
        const int r = backgroundInsets.right + textInsets.right;
        const int w = std::max(buttonMinWidth, thirdButton->GetLabelWidth() + buttonExtraWidth);
        thirdButton->Resize(x + l + (width - l - r - w) / 2, thirdButton->y, w, thirdButton->height);
    }
}

void SimpleDialog::SlideInFromTop() {
    // The current y becomes the stop; the dialog then starts one height above the screen and
    // Update steps it down.
    slideTarget = y;
    slideVertical = true;
    slideDirection = 1;
    Move(x, -height);
}

void SimpleDialog::SlideInFromSide(bool fromLeft) {
    slideTarget = x;
    slideVertical = false;
    if (fromLeft) {
        slideDirection = 1;
        Move(-width, y);
    } else {
        slideDirection = -1;
        // From the right, the dialog starts at the application's right edge, or at 0 without an
        // application.
        Move(gApp ? gApp->mWidth : 0, y);
    }
}

void SimpleDialog::SlideOutToTop() {
    // The dialog stays in the manager and visible while it moves; RemoveAndDelete runs in Update
    // once it arrives.
    removeWhenSlideEnds = true;
    if (manager && gApp)
        gApp->KillDialog(id, false, false);
    slideVertical = true;
    slideTarget = -height;
    slideDirection = -1;
    DisableInput();
}

void SimpleDialog::SlideOutToSide(int direction) {
    removeWhenSlideEnds = true;
    if (manager && gApp)
        gApp->KillDialog(id, false, false);
    slideVertical = false;
    if (direction > 0) {
        slideDirection = 1;
        slideTarget = gApp ? gApp->mWidth : 0;
    } else {
        slideDirection = -1;
        slideTarget = -width;
    }
    DisableInput();
}

void SimpleDialog::SetSlideFrames(int frames) {
    if (frames <= 0)
        return;
    // Measures from the current position to slideTarget, so call it after a slide starts. For 400
    // pixels in 15 frames the step is ceil(26.7) = 27; the minimum of 1 lets every slide end.
    const int distance = std::abs((slideVertical ? y : x) - slideTarget);
    slideStep = std::max(1, int(std::ceil(double(distance) / frames)));
}

void SimpleDialog::ZoomIn() {
    fadeMode = false;
    StartOpenAnimation();
}

void SimpleDialog::FadeIn() {
    fadeMode = true;
    StartOpenAnimation();
}

void SimpleDialog::ZoomOut() {
    fadeMode = false;
    StartCloseAnimation();
}

void SimpleDialog::FadeOut() {
    fadeMode = true;
    StartCloseAnimation();
}

void SimpleDialog::PlayOpenEffect(int effect) {
    if (effect == OPEN_EFFECT_SLIDE_FROM_TOP)
        SlideInFromTop();
    else if (effect == OPEN_EFFECT_ZOOM)
        ZoomIn();
    else if (effect == OPEN_EFFECT_FADE)
        FadeIn();
}

void SimpleDialog::StartOpenAnimation() {
    StopAnimation();
    CaptureSnapshot();
    animDirection = 1;
    animFrame = 0;
    // Starts at 0.001 rather than 0, because DrawAll and DrawSnapshot draw nothing at 0 or below.
    animValue = 0.001f;
}

void SimpleDialog::StartCloseAnimation() {
    StopAnimation();
    CaptureSnapshot();
    animDirection = -1;
    animFrame = 0;
    animValue = 1.0f;
    // Input stops and the application forgets the dialog at once; deletion waits for the last
    // frame in UpdateAnimation.
    DisableInput();
    if (manager && gApp)
        gApp->KillDialog(id, false, false);
}

void SimpleDialog::StopAnimation() {
    // Also undoes a capture: children draw again and every adopted widget is shown again.
    delete snapshot;
    snapshot = nullptr;
    animDirection = 0;
    animFrame = 0;
    drawChildren = true;
    for (Widget* widget : adoptedWidgets)
        widget->SetVisible(true);
    adoptedWidgets.clear();
}

bool SimpleDialog::UsesSnapshot() {
    // Snapshots are always used outside 3-D, and in 3-D only with alwaysSnapshot.
    return alwaysSnapshot || !(gApp && gApp->Is3DActive());
}

void SimpleDialog::DisableInput() {
    hitTestChildren = false;
    for (DialogButton* button : {firstButton, secondButton, thirdButton})
        if (button)
            button->mouseVisible = false;
}

void SimpleDialog::AdoptWidget(Widget* widget) {
    // Only visible widgets are adopted, so StopAnimation shows again just those that were shown.
    // The dialog itself is never adopted.
    if (!widget || widget == this || !widget->visible)
        return;
    adoptedWidgets.push_back(widget);
    widget->SetVisible(false);
}

void SimpleDialog::CaptureSnapshot() {
    if (snapshot)
        return;
    if (UsesSnapshot()) {
        // Draws the dialog at the picture's origin, then each button. Each button is adopted
        // first, which hides it, and force still draws it into the picture.
        capturing = true;
        auto* picture = new MemoryImage(gApp);
        picture->Create(width, height);
        picture->PresetAlphaFlags(true, true);
        {
            Graphics g(picture);
            g.Translate(-x, -y);
            DrawWidgetTree(&g, this, true);
            for (DialogButton* button : {firstButton, secondButton, thirdButton}) {
                if (!button)
                    continue;
                AdoptWidget(button);
                DrawWidgetTree(&g, button, true);
            }
        }
        snapshot = picture;
        if (gApp) {
            gApp->ResetUpdateTimer(true);
            gApp->mCatchUpHold = 50;
        }
        capturing = false;
        // The live children stop drawing while the snapshot stands in for them; StopAnimation
        // turns them back on.
        drawChildren = false;
        return;
    }
    // Drawing live in 3-D: every image the dialog uses is uploaded now rather than during the animation.
    PrecacheImage precache;
    Graphics g(&precache);
    PrecacheImage::SetUnboundedClip(g);
    g.Translate(-x, -y);
    DrawWidgetTree(&g, this, false);
    for (DialogButton* button : {firstButton, secondButton, thirdButton})
        DrawWidgetTree(&g, button, false);
    if (gApp)
        gApp->ResetUpdateTimer(false);
    // Adopted only when nothing is adopted yet, so DrawAll draws the buttons under the dialog's
    // own transform or opacity.
    if (adoptedWidgets.empty())
        for (DialogButton* button : {firstButton, secondButton, thirdButton})
            AdoptWidget(button);
}

void SimpleDialog::DrawWidgetTree(Graphics* g, Widget* widget, bool force) {
    if (!widget || (!widget->visible && !force))
        return;
    // Works on a copy of the context, so the widget's translation does not carry over into the
    // caller's Graphics.
    Graphics copy(*g);
    WidgetManager::ApplyStretchFlags(&copy);
    copy.Translate(widget->x, widget->y);
    WidgetFlagSet flags;
    flags.normalFlags = FlagDraw | FlagClip;
    flags.belowModalFlags = FlagDraw | FlagClip;
    flags.pastBaseModal = false;
    widget->DrawAll(flags, &copy);
}

void SimpleDialog::DrawAdoptedWidgets(Graphics* g) {
    // Adopted widgets keep screen positions, so the dialog-relative context is shifted back by the
    // dialog's origin and then restored.
    g->Translate(-x, -y);
    for (Widget* widget : adoptedWidgets)
        DrawWidgetTree(g, widget, true);
    g->Translate(x, y);
}

void SimpleDialog::RemoveAndDelete() {
    // Leaves the manager now; freeing the dialog is left to the application's deferred delete,
    // which needs gApp.
    if (manager)
        manager->RemoveWidget(this);
    if (gApp)
        gApp->SafeDeleteWidget(this);
}

void SimpleDialog::Update() {
    Dialog::Update();
    if (skinInstance)
        skinInstance->Update();
    if (slideDirection != 0) {
        const int pos = slideVertical ? y : x;
        int next = pos + slideDirection * slideStep;
        // Stops exactly on slideTarget on the update that would pass it. From y 50 to -100 with
        // step 20, the eighth update snaps to -100.
        if ((slideDirection > 0 && next > slideTarget) || (slideDirection < 0 && next < slideTarget)) {
            next = slideTarget;
            slideDirection = 0;
        }
        if (slideVertical)
            Move(x, next);
        else
            Move(next, y);
        // Deletion follows the final Move, so the dialog ends its slide at the target.
        if (slideDirection == 0 && removeWhenSlideEnds)
            RemoveAndDelete();
    }
    if (animDirection != 0)
        UpdateAnimation();
}

void SimpleDialog::UpdateAnimation() {
    MarkDirty();
    ++animFrame;
    if (animFrame < animFrames) {
        animValue = animDirection > 0 ? LerpFloat(animFrame, 0, 1, animFrames) : LerpFloat(animFrame, 1, 0, animFrames);
        // The zoom centre moves from the origin point (dialog-relative) to the dialog's middle as
        // animValue goes from 0 to 1, and back when closing. Without an origin it stays in the
        // middle.
        zoomCenterX = float(width / 2);
        zoomCenterY = float(height / 2);
        if (zoomOriginX != -1000) {
            const float ox = zoomOriginX - float(x);
            const float oy = zoomOriginY - float(y);
            zoomCenterX = (float(width / 2) - ox) * animValue + ox;
            zoomCenterY = (float(height / 2) - oy) * animValue + oy;
        }
        return;
    }
    // A finished close deletes the dialog; a finished open drops the snapshot and shows the
    // children again.
    if (animDirection < 0) {
        RemoveAndDelete();
        return;
    }
    animFrame = 0;
    animDirection = 0;
    StopAnimation();
}

void SimpleDialog::DrawSnapshot(Graphics* g) {
    if (animValue <= 0)
        return;
    if (fadeMode) {
        // The fade tints the snapshot with alpha animValue * 255, capped at 255: 0.5 gives 127.
        const int alpha = std::min(255, int(animValue * 255));
        if (alpha <= 0)
            return;
        g->SetColorizeImages(true);
        g->SetColor(Color(255, 255, 255, alpha));
        g->DrawImage(snapshot, 0, 0);
        g->SetColorizeImages(false);
        return;
    }
    // The zoom draws the snapshot scaled by animValue at the zoom centre, with the clip cleared.
    g->ClearClipRect();
    LazyTransform transform;
    transform.Scale(animValue, animValue);
    g->DrawImageTransform(snapshot, transform, zoomCenterX, zoomCenterY);
}

void SimpleDialog::Draw(Graphics* g) {
    // While a snapshot animates, it replaces the whole drawing of the dialog, including the skin's
    // hooks.
    if (IsAnimating()) {
        DrawSnapshot(g);
        return;
    }
    if (skinInstance)
        skinInstance->BeforeDraw(g);
    Dialog::Draw(g);
    if (skinInstance)
        skinInstance->AfterDraw(g);
}

void SimpleDialog::DrawAll(WidgetFlagSet& flags, Graphics* g) {
    // With a snapshot, or with no animation, drawing goes through Draw as usual; the paths below
    // draw the live dialog during a 3-D animation.
    if (animDirection == 0 || snapshot) {
        Dialog::DrawAll(flags, g);
        return;
    }
    // Overlays deferred below this dialog's priority are drawn first, before the fade or transform
    // applies.
    if (manager && manager->lowestOverlayPriority < overlayPriority)
        manager->FlushDeferredOverlays(overlayPriority);
    if (animValue <= 0)
        return;
    if (fadeMode) {
        const bool wasColorizing = g->GetColorizeImages();
        const float opacity = g->GetOpacity();
        g->SetColorizeImages(true);
        g->SetOpacity(animValue, true);
        g->SetColor(Color(255, 255, 255, 255));
        Dialog::DrawAll(flags, g);
        // The dialog's texts leave their colour in the context: the buttons' images take the fade alone.
        g->SetColor(Color(255, 255, 255, 255));
        DrawAdoptedWidgets(g);
        g->SetColorizeImages(wasColorizing);
        g->SetOpacity(opacity, false);
        return;
    }
    // Scales about the dialog's origin, then places the result so its middle lands on the zoom
    // centre. At animValue 0.5, width 300 and centre 150, the left edge goes to x + 75.
    TransformMatrix m;
    m.Translate(float(-x), float(-y));
    m.Scale(animValue, animValue);
    m.Translate(float(x) + zoomCenterX - float(width) * animValue * 0.5f,
                float(y) + zoomCenterY - float(height) * animValue * 0.5f);
    g->PushTransform(m);
    Dialog::DrawAll(flags, g);
    DrawAdoptedWidgets(g);
    g->PopTransform();
}

int SimpleMessageBox(const UniString& header, const UniString& lines, int buttonMode, const UniString& footer) {
    LumoAppBase* app = gApp;
    // Without an application no dialog is shown and kNoResult comes back.
    if (!app)
        return Dialog::kNoResult;
    Widget* focus = app->mWidgetManager->focusWidget;
    const int appWidth = app->mWidth;
    UniString buttonLabel;
    if (buttonMode == DIALOG_BUTTONS_FOOTER)
        buttonLabel = footer.IsEmpty() ? gDialogOkLabel : footer;
    auto* dialog = new SimpleDialog(0, true, header, lines, buttonLabel, buttonMode);
    // The dialog is 300 wide, centred horizontally at y 50, with the height it prefers at that
    // width. It is killed after the wait and the earlier focus is restored.
    const int h = dialog->GetPreferredHeight(300);
    dialog->Resize((appWidth - 300) / 2, 50, 300, h);
    app->AddDialog(dialog);
    const int result = dialog->WaitForResult(false);
    app->KillDialog(dialog);
    app->mWidgetManager->SetFocus(focus);
    return result;
}

} // namespace Lumo
