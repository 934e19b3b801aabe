// The framework's window in a screen: a framed widget with a header, word-wrapped lines, a footer and up to two
// buttons, which reports the chosen button and its own id to a DialogListener and can be waited on. DialogButton
// is its button, painted from one nine-slice image.
#pragma once

#include "base/Rect.h"
#include "base/UniString.h"
#include "widget/ButtonListener.h"
#include "widget/ButtonWidget.h"
#include "widget/Insets.h"
#include "widget/Widget.h"
#include <climits>

namespace Lumo {

class DialogListener;
class Font;
class Image;

// The standard button labels ("Yes", "No", "Ok", "Cancel"); the application may replace them (localised texts).
extern UniString gDialogYesLabel;
extern UniString gDialogNoLabel;
extern UniString gDialogOkLabel;
extern UniString gDialogCancelLabel;
// Set by the application: the second button is shown on the left.
extern bool gDialogSecondButtonLeft;

class DialogButton : public ButtonWidget {
public:
    // Down offset 1, hand cursor, and its own colour table: 0 label, 1 label under the pointer, 2-5 the face of
    // the image-less button; 6 (label while pressed) and 7 (label while disabled) are honoured when present.
    DialogButton(Image* image, int buttonId, ButtonListener* buttonListener);
    ~DialogButton() override;
    void Draw(Graphics* g) override;

    // Not owned; drawn nine-sliced (one of its cels when the cel rectangles are set).
    Image* componentImage;
    int labelOffsetX = 0;
    int labelOffsetY = 0;
    // Drawn into instead of the whole button when its width is not 0.
    Rect destRect;
    Image* icon = nullptr;
    int iconOffsetX = 0;
    int iconOffsetY = 0;
};

// The buttons a dialog is made with (its button mode); any other mode makes none.
enum DialogButtons : int {
    DIALOG_BUTTONS_NONE = 0,
    // "Yes" (1000) and "No" (1001).
    DIALOG_BUTTONS_YES_NO = 1,
    // "Ok" (1000) and "Cancel" (1001).
    DIALOG_BUTTONS_OK_CANCEL = 2,
    // One button (1000) labelled with the footer, which is then not drawn as text.
    DIALOG_BUTTONS_FOOTER = 3,
};

class Dialog : public Widget, public ButtonListener {
public:
    // The result of a dialog no button has closed yet.
    static constexpr int kNoResult = INT_MAX;
    static constexpr int kFirstButtonId = 1000;
    static constexpr int kSecondButtonId = 1001;
    // Button ids from the first up to this one close the dialog and reach the listener.
    static constexpr int kLastResultButtonId = 1002;

    // The mode is one of DialogButtons.
    Dialog(Image* componentImage, Image* buttonImage, int dialogId, bool isModal, const UniString& headerText,
           const UniString& linesText, const UniString& footerText, int mode);
    ~Dialog() override;

    virtual void SetButtonFont(Font* font);
    // Keep a duplicate of the font.
    virtual void SetHeaderFont(Font* font);
    virtual void SetLinesFont(Font* font);
    // The height the dialog needs at the width: insets, header, lines, footer and the button row.
    virtual int GetPreferredHeight(int preferredWidth);
    virtual bool IsModal();
    // Runs nested steps of the application loop until a button closes the dialog or it leaves the widget
    // manager; returns the result (kNoResult when the loop stopped first). The dialog is not freed before the
    // wait returns, even when it is killed meanwhile.
    virtual int WaitForResult(bool autoKill = false);
    // The ButtonListener answers for its own buttons: ids 1000-1002 (any id with anyIdIsResult) reach the
    // listener; a click also stores the result.
    virtual void ButtonPress(int buttonId);
    virtual void ButtonClick(int buttonId);

    void OnPress(int buttonId) override;
    void OnClick(int buttonId) override;

    void AttachToManager(WidgetManager* widgetManager) override;
    void DetachFromManager(WidgetManager* widgetManager) override;
    void Update() override;
    void Draw(Graphics* g) override;
    void ZOrderChanged() override;
    void SetVisible(bool isVisible) override;
    // Colours 3 and 4 also reach the buttons; a whole table (SetColors) stays the dialog's own.
    void SetColor(int index, const Color& color) override;
    void Resize(int newX, int newY, int newWidth, int newHeight) override;
    void KeyChar(int character) override;
    void KeyDown(int key) override;
    void MouseDownButton(int localX, int localY, int button, int clickCount) override;
    void MouseUpButton(int localX, int localY, int button, int clickCount) override;
    void MouseDrag(int localX, int localY) override;

    // Steps 1-3 of the preferred height (insets, header, lines); the fonts must exist.
    int GetTextBlockHeight(int preferredWidth);
    // The button shown on the left and on the right; both are the first button when there is only one.
    DialogButton* GetLeftButton();
    DialogButton* GetRightButton();
    // With the order flag set, the two buttons exchange their rectangles.
    void SwapButtonRects(DialogButton* first, DialogButton* second);
    // Creates the default fonts that are still missing (system fonts of 14 and 12 points).
    void EnsureFonts();
    void DrawBackground(Graphics* g);

    DialogListener* listener;
    Widget* focusWidget = nullptr;
    Widget* keyTarget = nullptr;
    Image* componentImage;
    DialogButton* firstButton = nullptr;
    DialogButton* secondButton = nullptr;
    UniString header;
    UniString footer;
    UniString lines;
    // How far a dragged dialog may leave the manager's area on each side (negative: by that many pixels).
    Insets dragBounds{-8, -8, -8, -8};
    int buttonMode;
    Font* headerFont = nullptr;
    Font* linesFont = nullptr;
    int linesJustification = 0;
    int lineSpacingOffset = 0;
    // A single button's least width; 0 makes it as wide as the text block.
    int buttonMinWidth = 0;
    int buttonExtraWidth = 50;
    int buttonHeight;
    Insets backgroundInsets;
    Insets textInsets{24, 24, 24, 24};
    int headerGap = 10;
    bool draggable = true;
    bool dragging = false;
    int grabX = 0;
    int grabY = 0;
    int id;
    bool modal;
    int result = kNoResult;
    // Just below the last text drawn; stored by Draw for subclasses.
    int contentBottom = 0;
    int buttonGap = 8;
    int buttonSideMargin = 0;
    bool drawBackground = true;
    bool stretchBackground = false;
    bool anyIdIsResult = false;
    bool visibleOnlyWhenTopmost = false;
    // The loop's step depth where the outermost wait on this dialog was called; -1 while nobody waits.
    int waitDepth = -1;

protected:
    bool ReportsButton(int buttonId) const;
    int LinesSpacing();
};

} // namespace Lumo
