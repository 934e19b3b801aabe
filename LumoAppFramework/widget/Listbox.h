// A list with its scroll bar and an optional framed background from the dialog skin, in one widget; and
// ListDialog, a skinned dialog around one from which a line is chosen by click, double click or Enter.
#pragma once

#include "widget/Insets.h"
#include "widget/ListListener.h"
#include "widget/SimpleDialog.h"
#include "widget/Widget.h"

namespace Lumo {

class DialogSkin;
class ListWidget;
class ScrollbarWidget;
class SimpleOverlayDraw;

class Listbox : public Widget, public ListListener {
public:
    // The id and listener are the list's. Without a skin the list draws in the small system font.
    Listbox(int listId, ListListener* listListener, DialogSkin* skin);
    ~Listbox() override;

    // The background is drawn in the overlay pass, above the list and the scroll bar.
    void Draw(Graphics* g) override;
    void Resize(int newX, int newY, int newWidth, int newHeight) override;
    void DrawOverlay(Graphics* g) override;
    void MouseWheel(int delta) override;
    void OnListSelect(int listId, int line, int clickCount) override;

    Rect GetListRect();
    Rect GetScrollbarRect();
    void LayoutChildren();
    // Lays the children out once more when the scroll bar appeared or vanished while the list was resized.
    void RelayoutIfNeeded();
    void DrawBackground(Graphics* g);
    // Scrolls so that the line is visible (centred), unless it already is (the last visible line excepted).
    void EnsureVisible(int index);
    // Centres the selected line.
    void ScrollToSelection();
    // Only the font the list draws with changes; its line height stays.
    void SetFont(Font* newFont);

    Image* backgroundImage = nullptr;
    ListWidget* list;
    Insets listOffsets;
    int scrollbarWidth = 16;
    ScrollbarWidget* scrollbar;
    Insets scrollbarOffsets;
    SimpleOverlayDraw* overlay;
};

class ListDialog : public SimpleDialog, public ListListener {
public:
    ListDialog(int dialogId, bool isModal, const UniString& headerText, const UniString& linesText,
               const UniString& footerText, int mode);
    ~ListDialog() override;

    void Resize(int newX, int newY, int newWidth, int newHeight) override;
    void DrawOverlay(Graphics* g) override;
    // Enter is the first button; other keys go to the list.
    void KeyDown(int key) override;
    void MouseWheel(int delta) override;
    // A line of its own list is selected; a double click is the first button.
    void OnListSelect(int listId, int line, int clickCount) override;

    UniString GetSelectedText();
    int GetSelectedIndex();
    // The first line equal to the text without regard to case; false when there is none.
    bool SelectText(const UniString& text);
    bool SelectIndex(int index);
    void ScrollToSelection();
    void SetScrollPos(double position);
    Rect GetListRect();
    void Relayout();

    Listbox* listbox;
    ListWidget* list;
    ScrollbarWidget* scrollbar;
    // Kept free below the list for the buttons.
    int reserveBelow = 100;
    Insets skinListOffsets;
    Insets extraListOffsets;
};

} // namespace Lumo
