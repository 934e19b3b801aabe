/*
 * Puts a list, its scroll bar and a background drawn by the skin into one widget, laying the list
 * out beside the scroll bar and making room for the bar only while the bar is visible. ListDialog
 * embeds such a Listbox in a SimpleDialog and receives the list's reports itself. A pressed line
 * becomes the selection, and a double click or Enter presses the first button. Both classes hand
 * scrolling to the scroll bar, whose value drives the list through OnScroll.
 */
#include "widget/Listbox.h"
#include "graphics/Font.h"
#include "graphics/Graphics.h"
#include "graphics/SmallSystemFont.h"
#include "widget/DialogSkin.h"
#include "widget/ListWidget.h"
#include "widget/ScrollbarWidget.h"
#include "widget/SimpleOverlayDraw.h"

namespace Lumo {

Listbox::Listbox(int listId, ListListener* listListener, DialogSkin* skin) {
    if (skin) {
        backgroundImage = skin->listBackgroundImage;
        list = skin->CreateListWidget(listId, listListener);
        // The skin's scroll bar is built with the list as its target, so moving the bar scrolls
        // the list.
        scrollbar = skin->CreateScrollbar(0, list);
    } else {
        list = new ListWidget(listId, GetSmallSystemFont(), listListener);
        scrollbar = new ScrollbarWidget(0, list);
        scrollbar->Resize(0, 0, 16, 0);
    }
    scrollbar->SetInvisIfNoScroll(true);
    // The list needs this link for wheel scrolling and for ScrollToPosition to go through the bar.
    list->scrollbar = scrollbar;
    // The width is taken once here: GetListRect subtracts this saved width, while GetScrollbarRect
    // reads the bar's current width.
    scrollbarWidth = scrollbar->width;
    overlay = new SimpleOverlayDraw(this);
    AddWidget(list);
    AddWidget(scrollbar);
    AddWidget(overlay);
}

Listbox::~Listbox() {
    RemoveAllWidgets(true, false);
}

void Listbox::Draw(Graphics*) {}

void Listbox::Resize(int newX, int newY, int newWidth, int newHeight) {
    Widget::Resize(newX, newY, newWidth, newHeight);
    LayoutChildren();
    RelayoutIfNeeded();
}

void Listbox::DrawOverlay(Graphics* g) {
    DrawBackground(g);
}

void Listbox::MouseWheel(int delta) {
    list->MouseWheel(delta);
}

void Listbox::OnListSelect(int, int, int) {}

// Offsets move the list's edges: x is listOffsets.left, and the right edge is width +
// listOffsets.right. For example, a width of 200 with zero offsets and a visible 16-pixel bar
// gives a list 184 wide.
Rect Listbox::GetListRect() {
    Rect r(listOffsets.left, listOffsets.top, width + listOffsets.right - listOffsets.left,
           height + listOffsets.bottom - listOffsets.top);
    if (scrollbar->visible)
        r.width -= scrollbarWidth;
    return r;
}

Rect Listbox::GetScrollbarRect() {
    const int w = scrollbar->width;
    return Rect(width + scrollbarOffsets.left - w, scrollbarOffsets.top, w,
                height + scrollbarOffsets.bottom - scrollbarOffsets.top);
}

void Listbox::LayoutChildren() {
    list->ResizeToRect(GetListRect());
    scrollbar->ResizeToRect(GetScrollbarRect());
}

void Listbox::RelayoutIfNeeded() {
    if (list->width != GetListRect().width)
        LayoutChildren();
}

void Listbox::DrawBackground(Graphics* g) {
    if (backgroundImage)
        g->DrawImageBox(Rect(0, 0, width, height), backgroundImage);
}

void Listbox::EnsureVisible(int index) {
    if (index < 0)
        return;
    const double v = scrollbar->value;
    const double p = list->visibleLines;
    if (v > index || index >= v + p - 1)
        scrollbar->SetValue(index - p * 0.5);
}

void Listbox::ScrollToSelection() {
    // For example, selection 20 with 6 visible lines sets the value to 17.
    if (list->select >= 0)
        scrollbar->SetValue(list->select - list->visibleLines * 0.5);
}

void Listbox::SetFont(Font* newFont) {
    list->font = newFont;
    // Draw reads the font on every pass, so a redraw is enough.
    list->MarkDirty();
}

ListDialog::ListDialog(int dialogId, bool isModal, const UniString& headerText, const UniString& linesText,
                       const UniString& footerText, int mode)
    : SimpleDialog(dialogId, isModal, headerText, linesText, footerText, mode) {
    // The dialog itself is the list's listener, with list id 0, so presses arrive in
    // ListDialog::OnListSelect.
    listbox = skin->CreateListbox(0, this);
    list = listbox->list;
    scrollbar = listbox->scrollbar;
    if (!skin->listInsets.IsZero()) {
        const Insets& a = skin->listInsets;
        skinListOffsets = a;
        // The listbox rectangle is widened by the skin insets in GetListRect and the list is
        // pulled back by the same amounts here, so the list keeps its place while the skin's frame
        // takes the space around it; the scroll bar is aligned to the list's right, top and bottom
        // edges the same way.
        listbox->listOffsets.Add(Insets(-a.left, -a.top, -a.right, -a.bottom));
        listbox->scrollbarOffsets.Add(Insets(-a.right, -a.top, 0, -a.bottom));
    }
    // The skin's frame replaces the list's own outline.
    if (skin->listBackgroundImage)
        list->drawOutline = false;
    AddWidget(listbox);
}

ListDialog::~ListDialog() {
    RemoveWidget(listbox);
    delete listbox;
}

void ListDialog::Resize(int newX, int newY, int newWidth, int newHeight) {
    SimpleDialog::Resize(newX, newY, newWidth, newHeight);
    listbox->ResizeToRect(GetListRect());
}

void ListDialog::DrawOverlay(Graphics*) {}

void ListDialog::KeyDown(int key) {
    if (key == 13) {
        ButtonClick(kFirstButtonId);
        return;
    }
    list->KeyDown(key);
}

void ListDialog::MouseWheel(int delta) {
    list->MouseWheel(delta);
}

void ListDialog::OnListSelect(int listId, int line, int clickCount) {
    if (listId != list->id)
        return;
    // The list does not select a pressed line itself, so the selection is made here.
    list->SetSelect(line);
    if (clickCount == 2)
        ButtonClick(kFirstButtonId);
}

UniString ListDialog::GetSelectedText() {
    const int index = list->select;
    // The range check is needed because the list's select can hold any index that SetSelect was
    // given.
    if (index < 0 || index >= list->GetLineCount())
        return UniString();
    return list->GetLine(index);
}

int ListDialog::GetSelectedIndex() {
    return list->select;
}

bool ListDialog::SelectText(const UniString& text) {
    for (int i = 0; i < list->GetLineCount(); ++i) {
        if (list->GetLine(i).CompareNoCase(text) == 0) {
            list->SetSelect(i);
            ScrollToSelection();
            return true;
        }
    }
    return false;
}

bool ListDialog::SelectIndex(int index) {
    if (index < 0 || index >= list->GetLineCount())
        return false;
    list->SetSelect(index);
    ScrollToSelection();
    return true;
}

void ListDialog::ScrollToSelection() {
    listbox->ScrollToSelection();
}

void ListDialog::SetScrollPos(double position) {
    scrollbar->SetValue(position);
}

Rect ListDialog::GetListRect() {
    EnsureFonts();
    const Insets& c = textInsets;
    const Insets& a = skinListOffsets;
    const Insets& b = extraListOffsets;
    // For example, a top text inset of 10, a 20-pixel header and a headerGap of 8 put the list at
    // y 38; at a height of 400, with reserveBelow 100 and zero offsets, the list is 262 high.
    const int top = c.top + headerFont->GetHeight() + headerGap;
    return Rect(c.left + b.left + a.left, top + b.top + a.top,
                width - c.left - c.right - b.left + b.right - a.left + a.right,
                height - top - reserveBelow - b.top + b.bottom - a.top + a.bottom);
}

void ListDialog::Relayout() {
    // Resizing to the same rectangle recomputes the list rectangle after textInsets,
    // extraListOffsets or reserveBelow have changed.
    Resize(x, y, width, height);
}

} // namespace Lumo
