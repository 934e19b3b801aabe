/*
 * Builds the framework's dialog widget and the DialogButton that paints its buttons from a cel
 * image. The constructor makes zero, one or two buttons according to the button mode and registers
 * the dialog as their ButtonListener, so OnPress and OnClick route into ButtonPress and
 * ButtonClick. Those filter the ids, store the result and forward to the DialogListener. The
 * manager, z-order, visibility and colour overrides pass the dialog's own state on to its buttons,
 * and Resize lays them out in a row along the bottom. Fonts are created lazily by EnsureFonts,
 * which Draw and GetPreferredHeight call before they measure or paint.
 */
#include "widget/Dialog.h"
#include "app/LumoAppBase.h"
#include "graphics/Font.h"
#include "graphics/Graphics.h"
#include "graphics/Image.h"
#include "graphics/SmallSystemFont.h"
#include "widget/DialogListener.h"
#include "widget/WidgetManager.h"
#include <algorithm>

namespace Lumo {

// Read only in the Dialog constructor, when the buttons are labelled, so replacing a label affects
// dialogs built afterwards.
UniString gDialogYesLabel("Yes");
UniString gDialogNoLabel("No");
UniString gDialogOkLabel("Ok");
UniString gDialogCancelLabel("Cancel");
// Read at layout time by GetLeftButton, GetRightButton and SwapButtonRects, so a change applies
// from the next Resize of a dialog.
bool gDialogSecondButtonLeft = false;

namespace {

// The colours every dialog starts with: header, lines, footer, button label, button label under the pointer,
// frame fill and frame outline (used without a component image).
const int kDefaultDialogColors[7][3] = {{255, 255, 255}, {255, 255, 0}, {255, 255, 255}, {255, 255, 255},
                                        {255, 255, 255}, {80, 80, 80},  {255, 255, 255}};

// Installed as six entries by each DialogButton constructor: 0 is the label, 1 the label under the
// pointer and 2-5 the face of the image-less button. Entries 6 and 7 are absent until a caller
// adds them, so Draw's pressed and disabled label colours stay unused until then.
const int kDialogButtonColors[6][3] = {{255, 255, 255}, {255, 255, 255}, {0, 0, 0},
                                       {255, 255, 255}, {132, 132, 132}, {212, 212, 212}};

} // namespace

DialogButton::DialogButton(Image* image, int buttonId, ButtonListener* buttonListener)
    : ButtonWidget(buttonId, buttonListener), componentImage(image) {
    // Draw translates by this offset while the button is down, so the label, and the face when no
    // cel rectangles are set, shift one pixel right and down.
    downOffsetX = 1;
    downOffsetY = 1;
    handCursor = true;
    // The table has six entries, so the HasColor(6) and size >= 8 tests in Draw fail until entries
    // 6 and 7 are set.
    SetColors(&kDialogButtonColors[0][0], 6);
}

DialogButton::~DialogButton() = default;

void DialogButton::Draw(Graphics* g) {
    if (noDraw)
        return;
    // With no image the base ButtonWidget paints a plain face and label, and none of the cel, fade
    // or icon logic below runs.
    if (!componentImage) {
        ButtonWidget::Draw(g);
        return;
    }
    // Created only on the first draw of a labelled button with no font set; it is then kept in
    // font for later draws.
    if (!font && !label.IsEmpty())
        font = NewSystemFont("Arial Unicode MS", 12, true);
    const bool down = IsButtonDown();
    const Rect dest = destRect.width != 0 ? destRect : Rect(0, 0, width, height);
    // With cel rectangles set, one cel is chosen in this priority: the disabled cel (only if it
    // has area), then the down cel, then the fade blend, then the over or normal cel.
    if (normalRect.width != 0) {
        if (disabled && disabledRect.width > 0 && disabledRect.height > 0) {
            g->DrawImageBox(disabledRect, dest, componentImage);
        } else if (down) {
            g->DrawImageBox(downRect, dest, componentImage);
        } else if (fade > 0) {
            if (fade < 1.0) {
                if (crossFade) {
                    // The colourize flag is saved and restored so the alpha colour applies to this
                    // one cel.
                    const bool wasColorizing = g->GetColorizeImages();
                    g->SetColorizeImages(true);
                    g->SetColor(Color(255, 255, 255, int((1 - fade) * 255)));
                    g->DrawImageBox(normalRect, dest, componentImage);
                    g->SetColorizeImages(wasColorizing);
                } else {
                    g->DrawImageBox(normalRect, dest, componentImage);
                }
            }
            g->SetColorizeImages(true);
            g->SetColor(Color(255, 255, 255, int(fade * 255)));
            g->DrawImageBox(overRect, dest, componentImage);
            g->SetColorizeImages(false);
        } else {
            g->DrawImageBox(isOver || isDown ? overRect : normalRect, dest, componentImage);
        }
        // The translate follows the face here, so only the label and icon move while the button is
        // pressed.
        if (down)
            g->Translate(downOffsetX, downOffsetY);
    } else {
        // Without cel rectangles the translate comes first, so the whole nine-sliced image moves
        // as well.
        if (down)
            g->Translate(downOffsetX, downOffsetY);
        g->DrawImageBox(dest, componentImage);
    }
    if (font) {
        // Label colour priority: pressed (when entry 6 exists), under the pointer, disabled (when
        // the table has at least 8 entries), otherwise entry 0.
        Color labelColor = GetColor(0);
        if (HasColor(6) && down)
            labelColor = GetColor(6);
        else if (isOver)
            labelColor = GetColor(1);
        else if (disabled && colors.size() >= 8)
            labelColor = GetColor(7);
        const int labelWidth = font->StringWidth(label);
        int labelX = labelOffsetX;
        // Justification 1 aligns the label right and ignores labelOffsetX, 0 centres it and adds
        // the offset, and any other value uses labelOffsetX as the left edge.
        if (justification == 1)
            labelX = width - labelWidth;
        else if (justification == 0)
            labelX = (width - labelWidth) / 2 + labelOffsetX;
        const int ascent = font->GetAscent();
        // Baseline from the vertical centre: with height 24, ascent 12 and padding 0, (24 + 12 - 1
        // - 0 - 2) / 2 = 16, plus labelOffsetY. Here ascent / -6 is -2 by integer division.
        const int labelY = (height + ascent - 1 - font->GetAscentPadding() + ascent / -6) / 2 + labelOffsetY;
        if (icon) {
            // The label moves right by half of the icon width less iconOffsetX, and the icon is
            // placed so that its right edge is at labelX + iconOffsetX and its bottom at the
            // baseline plus iconOffsetY.
            labelX += (icon->GetWidth() - iconOffsetX) / 2;
            g->DrawImage(icon, labelX + iconOffsetX - icon->GetWidth(), labelY + iconOffsetY - icon->GetHeight());
        }
        g->SetFont(font);
        g->SetColor(labelColor);
        g->DrawString(label, labelX, labelY);
    }
    // Undoes the translate from either branch above, so the graphics context is left as it came
    // in.
    if (down)
        g->Translate(-downOffsetX, -downOffsetY);
}

// The listener defaults to the application object, or null without one. The button height falls
// back to 24 when there is no button image.
Dialog::Dialog(Image* componentImage_, Image* buttonImage, int dialogId, bool isModal, const UniString& headerText,
               const UniString& linesText, const UniString& footerText, int mode)
    : listener(gApp ? static_cast<DialogListener*>(gApp) : nullptr), componentImage(componentImage_),
      header(headerText), footer(footerText), lines(linesText), buttonMode(mode),
      buttonHeight(buttonImage ? buttonImage->GetHeight() : 24), id(dialogId), modal(isModal) {
    hasTransparencies = true;
    overlayPriority = 1;
    SetColors(&kDefaultDialogColors[0][0], 7);
    if (!buttonImage) {
        // Labels on the plain grey buttons are black. Only this dialog's own table changes: dialogs built
        // later, with or without images, start from the same defaults.
        Widget::SetColor(3, Color(0, 0, 0));
        Widget::SetColor(4, Color(0, 0, 0));
    }
    if (mode == DIALOG_BUTTONS_YES_NO || mode == DIALOG_BUTTONS_OK_CANCEL) {
        // The dialog passes itself as the listener, so its buttons' presses and clicks come back
        // through OnPress and OnClick.
        firstButton = new DialogButton(buttonImage, kFirstButtonId, this);
        firstButton->label = mode == DIALOG_BUTTONS_YES_NO ? gDialogYesLabel : gDialogOkLabel;
        secondButton = new DialogButton(buttonImage, kSecondButtonId, this);
        secondButton->label = mode == DIALOG_BUTTONS_YES_NO ? gDialogNoLabel : gDialogCancelLabel;
    } else if (mode == DIALOG_BUTTONS_FOOTER) {
        firstButton = new DialogButton(buttonImage, kFirstButtonId, this);
        firstButton->label = footer;
    }
}

// Deletes the buttons and the two fonts it holds. These fonts are duplicates made by the font
// setters or defaults made by EnsureFonts. The images are not freed here.
Dialog::~Dialog() {
    delete firstButton;
    delete secondButton;
    delete headerFont;
    delete linesFont;
}

// The font is handed straight to each existing button. Unlike the header and lines fonts, no
// duplicate is made.
void Dialog::SetButtonFont(Font* font) {
    if (firstButton)
        firstButton->SetFont(font);
    if (secondButton)
        secondButton->SetFont(font);
}

void Dialog::SetHeaderFont(Font* font) {
    // Only the duplicate belongs to the dialog, so the caller keeps its font. A null font clears
    // the slot, and EnsureFonts then makes the default again.
    delete headerFont;
    headerFont = font ? font->Duplicate() : nullptr;
}

void Dialog::SetLinesFont(Font* font) {
    delete linesFont;
    linesFont = font ? font->Duplicate() : nullptr;
}

void Dialog::EnsureFonts() {
    if (!headerFont)
        headerFont = NewSystemFont("Arial Unicode MS", 14, false);
    if (!linesFont)
        linesFont = NewSystemFont("Arial Unicode MS", 12, false);
}

int Dialog::LinesSpacing() {
    // Needs linesFont to be set, so callers run EnsureFonts first.
    return linesFont->GetLineSpacing() + lineSpacingOffset;
}

int Dialog::GetTextBlockHeight(int preferredWidth) {
    // Starts from the vertical insets, 48 with the default text insets and empty background
    // insets. The header then adds its height minus the ascent padding, and headerGap is added
    // only when a header precedes the lines.
    int h = textInsets.top + textInsets.bottom + backgroundInsets.top + backgroundInsets.bottom;
    bool counted = false;
    if (!header.IsEmpty()) {
        h += headerFont->GetHeight() - headerFont->GetAscentPadding();
        counted = true;
    }
    if (!lines.IsEmpty()) {
        if (counted)
            h += headerGap;
        // A scratch Graphics carries the lines font so GetWordWrappedHeight can measure the
        // wrapped text.
        Graphics g;
        g.SetFont(linesFont);
        // Subtracting 4 matches Draw's 2-pixel margin on each side. For a width of 300 with the
        // default 24-pixel text insets and no background insets, the lines wrap at 252 pixels.
        const int textWidth =
            preferredWidth - 4 - textInsets.left - textInsets.right - backgroundInsets.left - backgroundInsets.right;
        h += GetWordWrappedHeight(&g, textWidth, lines, LinesSpacing());
    }
    return h;
}

int Dialog::GetPreferredHeight(int preferredWidth) {
    EnsureFonts();
    int h = GetTextBlockHeight(preferredWidth);
    bool counted = !header.IsEmpty() || !lines.IsEmpty();
    // The 8-pixel gap is added only between sections that are present. For a 100-pixel text block
    // and a 24-pixel button row the result is 100 + 8 + 24 + 8 = 140.
    if (!footer.IsEmpty() && buttonMode != DIALOG_BUTTONS_FOOTER) {
        if (counted)
            h += 8;
        h += headerFont->GetLineSpacing();
        counted = true;
    }
    if (firstButton) {
        if (counted)
            h += 8;
        h += buttonHeight + 8;
    }
    return h;
}

bool Dialog::IsModal() {
    return modal;
}

int Dialog::WaitForResult(bool autoKill) {
    LumoAppBase* app = gApp;
    if (!app)
        return result;
    // Only the outermost wait records the loop depth, so a nested wait on the same dialog leaves
    // waitDepth unchanged and the outer call resets it to -1.
    const bool outermost = waitDepth < 0;
    if (outermost)
        waitDepth = app->mStepDepth;
    // The loop ends when a click stores a result, when the dialog is detached from its manager, or
    // when the application step reports false.
    while (result == kNoResult && manager != nullptr) {
        if (!app->UpdateAppStep(nullptr))
            break;
    }
    // Read before KillDialog so the answer is returned even when the kill changes the dialog's
    // state.
    const int answer = result;
    if (outermost)
        waitDepth = -1;
    if (autoKill)
        app->KillDialog(id);
    return answer;
}

bool Dialog::ReportsButton(int buttonId) const {
    // Ids 1000 to 1002 are reported, while 999 and 1003 are not unless anyIdIsResult is set.
    return anyIdIsResult || (buttonId >= kFirstButtonId && buttonId <= kLastResultButtonId);
}

void Dialog::ButtonPress(int buttonId) {
    // A press only notifies the listener. It does not set the result, so a WaitForResult keeps
    // waiting.
    if (ReportsButton(buttonId) && listener)
        listener->OnDialogPress(id, buttonId);
}

void Dialog::ButtonClick(int buttonId) {
    if (!ReportsButton(buttonId))
        return;
    // The result is stored before the listener runs, so the listener can read it and the loop in
    // WaitForResult stops on its next check.
    result = buttonId;
    if (listener)
        listener->OnDialogClick(id, buttonId);
}

void Dialog::OnPress(int buttonId) {
    ButtonPress(buttonId);
}

void Dialog::OnClick(int buttonId) {
    ButtonClick(buttonId);
}

DialogButton* Dialog::GetLeftButton() {
    // With a single button, both sides report the first button.
    if (!secondButton)
        return firstButton;
    return gDialogSecondButtonLeft ? secondButton : firstButton;
}

DialogButton* Dialog::GetRightButton() {
    if (!secondButton)
        return firstButton;
    return gDialogSecondButtonLeft ? firstButton : secondButton;
}

void Dialog::SwapButtonRects(DialogButton* first, DialogButton* second) {
    // Resize calls this after placing the buttons in first-left order, so the swap takes place
    // only when the second button belongs on the left.
    if (!gDialogSecondButtonLeft || !first || !second)
        return;
    const Rect a = first->GetRect();
    const Rect b = second->GetRect();
    first->ResizeToRect(b);
    second->ResizeToRect(a);
}

void Dialog::AttachToManager(WidgetManager* widgetManager) {
    // The buttons join the manager as separate widgets after the dialog itself, and
    // DetachFromManager removes them the same way.
    Widget::AttachToManager(widgetManager);
    if (firstButton)
        widgetManager->AddWidget(firstButton);
    if (secondButton)
        widgetManager->AddWidget(secondButton);
}

void Dialog::DetachFromManager(WidgetManager* widgetManager) {
    Widget::DetachFromManager(widgetManager);
    if (firstButton)
        widgetManager->RemoveWidget(firstButton);
    if (secondButton)
        widgetManager->RemoveWidget(secondButton);
}

void Dialog::ZOrderChanged() {
    Widget::ZOrderChanged();
    if (!manager)
        return;
    // After the dialog moves in the z-order, each button still in the manager is put back in front
    // of it so the dialog cannot cover its own buttons.
    if (firstButton && manager->HasWidget(firstButton))
        manager->PutInFront(firstButton, this);
    if (secondButton && manager->HasWidget(secondButton))
        manager->PutInFront(secondButton, this);
}

void Dialog::SetVisible(bool isVisible) {
    // Returns early when nothing changes, so the buttons are toggled only on a real change and
    // always follow the dialog.
    if (isVisible == visible)
        return;
    Widget::SetVisible(isVisible);
    if (firstButton)
        firstButton->SetVisible(isVisible);
    if (secondButton)
        secondButton->SetVisible(isVisible);
}

void Dialog::SetColor(int index, const Color& color) {
    Widget::SetColor(index, color);
    // Maps the dialog's label colours to the buttons: 3 becomes the button label (0) and 4 the
    // label under the pointer (1). For example, SetColor(4, c) changes the hover label of both
    // buttons.
    const int buttonIndex = index == 3 ? 0 : index == 4 ? 1 : -1;
    if (buttonIndex < 0)
        return;
    if (firstButton)
        firstButton->SetColor(buttonIndex, color);
    if (secondButton)
        secondButton->SetColor(buttonIndex, color);
}

void Dialog::Resize(int newX, int newY, int newWidth, int newHeight) {
    Widget::Resize(newX, newY, newWidth, newHeight);
    const int left = backgroundInsets.left + textInsets.left;
    const int right = backgroundInsets.right + textInsets.right;
    // Puts the button row at the bottom, inside the text and background insets.
    const int rowY = newY + newHeight - buttonHeight - textInsets.bottom - backgroundInsets.bottom;
    if (firstButton && secondButton) {
        // For a width of 300, insets of 24, no side margin and a gap of 8: (300 - 48 - 8) / 2 =
        // 122, so the first button starts at x+24 and the second at x+154.
        const int buttonWidth = (newWidth - left - right - 2 * buttonSideMargin - buttonGap) / 2;
        const int firstX = newX + left + buttonSideMargin;
        firstButton->Resize(firstX, rowY, buttonWidth, buttonHeight);
        secondButton->Resize(firstX + buttonWidth + buttonGap, rowY, buttonWidth, buttonHeight);
        SwapButtonRects(firstButton, secondButton);
    } else if (firstButton) {
        if (buttonMinWidth > 0) {
            // A positive minimum width centres the button, sized as the larger of the minimum and
            // its label width plus buttonExtraWidth. Otherwise the button spans the whole text
            // width.
            const int buttonWidth = std::max(buttonMinWidth, firstButton->GetLabelWidth() + buttonExtraWidth);
            firstButton->Resize(newX + left + (newWidth - left - right - buttonWidth) / 2, rowY, buttonWidth,
                                buttonHeight);
        } else {
            firstButton->Resize(newX + left, rowY, newWidth - left - right, buttonHeight);
        }
    }
}

void Dialog::KeyChar(int character) {
    // Keys reach only keyTarget and are dropped when there is none. Characters are cut to their
    // low 16 bits.
    if (keyTarget)
        keyTarget->KeyChar(character & 0xFFFF);
}

void Dialog::KeyDown(int key) {
    if (keyTarget)
        keyTarget->KeyDown(key);
}

void Dialog::MouseDownButton(int localX, int localY, int button, int clickCount) {
    // Only the left button (0) on a draggable dialog starts a drag. The grab point is stored in
    // dialog-local coordinates for MouseDrag.
    if (button == 0 && draggable) {
        if (gApp)
            gApp->SetCursor(2);
        dragging = true;
        grabX = localX;
        grabY = localY;
    }
    Widget::MouseDownButton(localX, localY, button, clickCount);
}

void Dialog::MouseUpButton(int localX, int localY, int button, int clickCount) {
    if (dragging) {
        if (gApp)
            gApp->SetCursor(0);
        dragging = false;
    }
    Widget::MouseUpButton(localX, localY, button, clickCount);
}

void Dialog::MouseDrag(int localX, int localY) {
    if (!dragging || !manager)
        return;
    // The new position keeps the grabbed point under the pointer. It is clamped to the manager
    // area widened by dragBounds: with a width of 800, a dialog of 300 and the default of -8, nx
    // ranges from -8 to 508.
    int nx = localX + x - grabX;
    int ny = localY + y - grabY;
    const int areaWidth = manager->width;
    const int areaHeight = manager->height;
    if (nx < dragBounds.left)
        nx = dragBounds.left;
    else if (nx + width > areaWidth - dragBounds.right)
        nx = areaWidth - width - dragBounds.right;
    if (ny < dragBounds.top)
        ny = dragBounds.top;
    else if (ny + height > areaHeight - dragBounds.bottom)
        ny = areaHeight - height - dragBounds.bottom;
    // The grab point follows the pointer inside the moved dialog, at least 8 pixels from its edges.
    grabX = std::min(std::max(localX + x - nx, 8), width - 9);
    grabY = std::min(std::max(localY + y - ny, 8), height - 9);
    Move(nx, ny);
}

void Dialog::Update() {
    Widget::Update();
    // When the flag is set, only the last dialog in the application's list stays visible.
    if (visibleOnlyWhenTopmost && gApp && !gApp->mDialogList.empty())
        SetVisible(gApp->mDialogList.back() == this);
}

void Dialog::DrawBackground(Graphics* g) {
    // The background area excludes backgroundInsets. The image-less frame below uses fixed
    // 12-pixel margins instead.
    const Rect area(backgroundInsets.left, backgroundInsets.top, width - backgroundInsets.left - backgroundInsets.right,
                    height - backgroundInsets.top - backgroundInsets.bottom);
    if (componentImage) {
        if (stretchBackground)
            g->DrawImageStretched(componentImage, area,
                                  Rect(0, 0, componentImage->GetWidth(), componentImage->GetHeight()));
        else
            g->DrawImageBox(area, componentImage);
        return;
    }
    // The outline uses colour 6 and the fill colour 5. The two half-transparent black strips along
    // the right and bottom edges start 24 pixels in.
    g->SetColor(GetColor(6));
    g->DrawRect(12, 12, width - 25, height - 25);
    g->SetColor(GetColor(5));
    g->FillRect(13, 13, width - 26, height - 26);
    g->SetColor(Color(0, 0, 0, 128));
    g->FillRect(width - 12, 24, 12, height - 36);
    g->FillRect(24, height - 12, width - 24, 12);
}

void Dialog::Draw(Graphics* g) {
    EnsureFonts();
    if (drawBackground)
        DrawBackground(g);
    // Text starts below the top insets. Each section then advances textY, so the header, lines and
    // footer stack without overlap.
    int textY = backgroundInsets.top + textInsets.top;
    if (!header.IsEmpty()) {
        g->SetFont(headerFont);
        g->SetColor(GetColor(0));
        WriteCentered(g, textY + headerFont->GetAscent() - headerFont->GetAscentPadding(), header);
        textY += headerFont->GetHeight() - headerFont->GetAscentPadding() + headerGap;
    }
    g->SetFont(linesFont);
    g->SetColor(GetColor(1));
    const Rect box(backgroundInsets.left + textInsets.left + 2, textY,
                   width - 4 - backgroundInsets.left - backgroundInsets.right - textInsets.left - textInsets.right, 0);
    // The wrapped writer returns the height it used, which moves textY below the lines.
    textY += WriteWordWrapped(g, box, lines, LinesSpacing(), linesJustification);
    if (!footer.IsEmpty() && buttonMode != DIALOG_BUTTONS_FOOTER) {
        g->SetFont(headerFont);
        g->SetColor(GetColor(2));
        // The footer baseline sits 8 pixels plus one header line spacing below the lines, matching
        // the footer height counted in GetPreferredHeight.
        textY += 8 + headerFont->GetLineSpacing();
        WriteCentered(g, textY, footer);
    }
    contentBottom = textY;
}

} // namespace Lumo
