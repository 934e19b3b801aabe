/*
 * A drop-down selector and its popup. ComboBox owns a PopupList and acts as its ListListener,
 * passing picks and line drawing on to its own listener under its id. A click on the box or a
 * press of its arrow button calls TogglePopup, which opens the popup below the box through Show as
 * the manager's popup. Losing focus, Escape or a pick closes it through ClosePopup. When the popup
 * is detached it reports OnListRemoved, and the box records the update count so a press in that
 * same update does not reopen it.
 */
#include "widget/ComboBox.h"
#include "app/LumoAppBase.h"
#include "graphics/Font.h"
#include "graphics/Graphics.h"
#include "widget/ButtonWidget.h"
#include "widget/DialogSkin.h"
#include "widget/EditWidget.h"
#include "widget/ListWidget.h"
#include "widget/Listbox.h"
#include "widget/ScrollbarWidget.h"
#include "widget/WidgetManager.h"
#include <algorithm>

namespace Lumo {

PopupList::PopupList(int popupId, ListListener* popupListener, DialogSkin* skin)
    : id(popupId), listener(popupListener) {
    // A skin supplies a styled Listbox. Otherwise a plain one gets seven colours from the table,
    // set by index; row 6 of the table is not used.
    if (skin) {
        listbox = skin->CreateListbox(0, this);
    } else {
        listbox = new Listbox(0, this, nullptr);
        const int colours[8][3] = {{255, 255, 255}, {0, 0, 0},       {0, 0, 0}, {255, 255, 255},
                                   {0, 0, 128},     {255, 255, 255}, {0, 0, 0}, {0, 0, 128}};
        for (int i : {0, 1, 2, 3, 4, 7, 5})
            listbox->list->SetColor(i, Color(colours[i][0], colours[i][1], colours[i][2]));
    }
    // list is the listbox's own ListWidget, kept for short access; the popup owns the listbox.
    list = listbox->list;
    AddWidget(listbox);
}

PopupList::~PopupList() {
    // Close runs first, while this may still be the manager's popup, before the listbox is removed
    // and deleted.
    Close();
    RemoveWidget(listbox);
    delete listbox;
}

void PopupList::DetachFromManager(WidgetManager* widgetManager) {
    Widget::DetachFromManager(widgetManager);
    // Removal is reported once per opening: open is cleared here, and a detach while closed
    // reports nothing.
    if (!open)
        return;
    open = false;
    if (listener)
        listener->OnListRemoved(id);
}

void PopupList::Draw(Graphics* g) {
    // Without a title the popup draws nothing itself, because the listbox fills all of it.
    if (title.IsEmpty())
        return;
    const int t = titleHeight;
    g->SetColor(Color(64, 64, 160));
    g->FillRect(0, 0, width, t);
    g->SetColor(Color(0, 0, 0));
    g->DrawRect(0, 0, width - 1, t - 1);
    if (Font* font = list->font) {
        g->SetFont(font);
        g->SetColor(Color(255, 255, 255));
        g->DrawString(title, (width - font->StringWidth(title)) / 2, (t + font->GetAscent()) / 2);
    }
}

void PopupList::LostFocus() {
    // Clicking elsewhere takes the focus away, which closes the popup.
    Widget::LostFocus();
    Close();
}

void PopupList::KeyDown(int key) {
    if (key == 27)
        Close();
}

void PopupList::MouseWheel(int delta) {
    list->MouseWheel(delta);
}

void PopupList::OnListSelect(int, int line, int clickCount) {
    // Closes the popup before reporting the pick to the listener.
    Close();
    if (listener)
        listener->OnListSelect(id, line, clickCount);
}

void PopupList::OnDrawLine(Graphics* g, int, int line, int lineY, const UniString& text, int textX, int textY) {
    if (listener)
        listener->OnDrawLine(g, id, line, lineY, text, textX, textY);
}

void PopupList::Show(WidgetManager* widgetManager, int px, int py, int pwidth, int pheight, const Rect* avoid) {
    if (open)
        Close();
    open = true;
    const int t = title.IsEmpty() ? 0 : titleHeight;
    // The height is capped by the line count. For example, 3 lines of 16 pixels with no title and
    // 200 requested give min(200, 56) = 56.
    pheight = std::min(pheight, t + list->GetLineHeight() * list->GetLineCount() + 8);
    listbox->Resize(0, t, pwidth, pheight - t);
    const int areaWidth = widgetManager->width;
    const int areaHeight = widgetManager->height;
    // Kept 4 pixels inside the manager: bottom or right overflow moves the popup back, then top
    // and left are raised to 4, so a popup taller than the area keeps its top edge visible.
    if (py + pheight > areaHeight - 4)
        py = areaHeight - 4 - pheight;
    py = std::max(py, 4);
    if (px + pwidth > areaWidth - 4)
        px = areaWidth - 4 - pwidth;
    px = std::max(px, 4);
    // When the popup overlaps the avoid rectangle, a wide, flat overlap moves it above, or below
    // if above would put its top at y 3 or less; a tall overlap moves it left, or right. This runs
    // after the clamp, so the result is not clamped again.
    if (avoid) {
        const Rect overlap = Rect(px, py, pwidth, pheight).Intersection(*avoid);
        if (overlap.width > 0 && overlap.height > 0) {
            if (overlap.height < overlap.width) {
                py = avoid->y - pheight;
                if (py <= 3)
                    py = avoid->y + avoid->height;
            } else {
                px = avoid->x - pwidth;
                if (px <= 3)
                    px = avoid->x + avoid->width;
            }
        }
    }
    // Sets the popup's own rectangle; the listbox was already placed inside it, below the title
    // band.
    Widget::Resize(px, py, pwidth, pheight);
    listbox->ScrollToSelection();
    widgetManager->SetPopup(this, 3);
    // Focus goes to the popup so its KeyDown, MouseWheel and LostFocus apply.
    widgetManager->SetFocus(this);
}

void PopupList::Close() {
    // Acts only while this is the manager's current popup, so closing twice or closing a hidden
    // popup does nothing.
    if (manager && manager->popupWidget == this)
        manager->ClosePopup(0, 0);
}

void PopupList::Clear() {
    list->RemoveAll();
}

int PopupList::AddLine(const UniString& text, bool sorted) {
    return list->AddLine(text, sorted);
}

void PopupList::SetLine(int index, const UniString& text) {
    // Out-of-range indexes are ignored.
    if (index >= 0 && index < list->GetLineCount())
        list->SetLine(index, text);
}

UniString PopupList::GetLine(int index) {
    return list->GetLine(index);
}

void PopupList::SetLineData(int index, int value) {
    list->SetLineData(index, value);
}

int PopupList::GetLineData(int index) {
    return list->GetLineData(index);
}

void PopupList::SetLineCount(int n) {
    // Trims lines from the end down to n, then pads with empty lines up to n; a negative n removes
    // nothing.
    while (list->GetLineCount() > n && n >= 0)
        list->RemoveLine(list->GetLineCount() - 1);
    while (list->GetLineCount() < n)
        list->AddLine(UniString(), false);
}

void PopupList::SetSelection(int index) {
    list->SetSelect(index);
}

void PopupList::SetFont(Font* newFont) {
    listbox->SetFont(newFont);
}

void PopupList::SetTitle(const UniString& text) {
    title = text;
}

ComboBox::ComboBox(int boxId, ListListener* boxListener, DialogSkin* skin)
    : popup(new PopupList(boxId, this, skin)), listener(boxListener), id(boxId) {
    // Colour 0 fills the box, colour 1 draws the frame and the drawn arrow, and colour 2 draws the
    // selected text.
    SetColor(0, Color(255, 255, 255));
    SetColor(1, Color(0, 0, 0));
    SetColor(2, Color(0, 0, 0));
    handCursor = true;
    // Only the height is set, to the font height plus 4; the width stays 0 until the owner resizes
    // the box.
    Resize(0, 0, 0, (popup->list->font ? popup->list->font->GetHeight() : 0) + 4);
}

ComboBox::~ComboBox() {
    delete popup;
    RemoveAllWidgets(true, false);
}

int ComboBox::TextAreaWidth() {
    if (arrowButton && arrowShown)
        return width - arrowButton->width - buttonGap;
    return width;
}

void ComboBox::CreateEdit(DialogSkin* skin, EditListener* editListener) {
    // Needs a skin, and only the first call creates the field. The field reports to editListener,
    // or to this box if none is given.
    if (edit || !skin)
        return;
    edit = skin->CreateEdit(0, editListener ? editListener : this);
    AddWidget(edit);
    // Running Resize again lays the new field out once the box has a size.
    if (width != 0)
        Resize(x, y, width, height);
}

void ComboBox::SetButton(ButtonWidget* button) {
    // The box takes over the button, so its presses arrive at OnPress. When no clickSound was set,
    // the box uses the button's press sound.
    button->listener = this;
    button->id = 0;
    if (clickSound == -1)
        clickSound = button->pressSound;
    button->SetVisible(arrowShown);
    arrowButton = button;
    AddWidget(button);
}

void ComboBox::SetArrowShown(bool shown) {
    if (shown == arrowShown)
        return;
    // Only visibility changes here; the edit field keeps its width until the next Resize.
    arrowShown = shown;
    if (arrowButton)
        arrowButton->SetVisible(shown);
}

void ComboBox::Clear() {
    popup->Clear();
    // selected returns to 0 even with no lines; GetSelectedText and Draw check the range before
    // use.
    selected = 0;
}

int ComboBox::AddLine(const UniString& text, bool sorted) {
    return popup->AddLine(text, sorted);
}

UniString ComboBox::GetSelectedText() {
    if (selected < 0 || selected >= popup->list->GetLineCount())
        return UniString();
    return popup->GetLine(selected);
}

UniString ComboBox::GetEditText() {
    return edit ? edit->text : UniString();
}

void ComboBox::SetSelection(int index) {
    // Out-of-range indexes are ignored, so selected always names an existing line when set here.
    if (index < 0 || index >= popup->list->GetLineCount())
        return;
    selected = index;
    popup->SetSelection(index);
    MarkDirty();
}

void ComboBox::PutIntoEdit(const UniString& text) {
    // Needs edit to exist; every caller checks it first.
    edit->SetText(text, true, true);
}

void ComboBox::SelectText(const UniString& text) {
    if (edit)
        PutIntoEdit(text);
    // Only the popup's highlight moves here; selected, which Draw and GetSelectedText use, is left
    // unchanged. Without an edit field, a text that matches no line changes nothing.
    const int found = popup->list->GetLineIdx(text);
    if (!edit && found < 0)
        return;
    popup->SetSelection(found);
}

void ComboBox::SetFont(Font* newFont) {
    popup->SetFont(newFont);
    if (edit)
        edit->SetFont(newFont);
}

void ComboBox::TogglePopup() {
    if (popup->open) {
        popup->Close();
        return;
    }
    if (!manager)
        return;
    const Point p = GetAbsPos();
    // avoid is the box grown by popupGap above and below. For example, take a box at y 500 that is
    // 20 high, a gap of 2, a 200-pixel popup and a manager 600 high. py 522 is clamped to 396,
    // which overlaps the box's 26-pixel band, so for a box wider than 26 pixels the popup moves
    // above to 298.
    const Rect avoid(p.x, p.y - popupGap, width, height + 2 * popupGap);
    popup->Show(manager, p.x, p.y + height + popupGap, width, popupMaxHeight, &avoid);
}

void ComboBox::MouseDown(int, int, int) {
    // The press that closed the popup in this same update must not reopen it.
    if (updateCount == closedAt)
        return;
    // The box plays its own click sound here. A press of the arrow button arrives at OnPress
    // instead, after the button has played its press sound.
    if (clickSound != -1 && gApp)
        gApp->PlaySample(clickSound);
    TogglePopup();
}

void ComboBox::OnPress(int) {
    if (updateCount == closedAt)
        return;
    TogglePopup();
}

void ComboBox::OnListSelect(int, int line, int clickCount) {
    MarkDirty();
    // selected is set before the edit copy so that GetSelectedText returns the picked line.
    selected = line;
    popup->SetSelection(line);
    if (edit && copySelectionIntoEdit) {
        PutIntoEdit(GetSelectedText());
        if (manager)
            manager->SetFocus(edit);
    }
    if (listener)
        listener->OnListSelect(id, line, clickCount);
}

void ComboBox::OnListRemoved(int) {
    // Records the update in which the popup closed; MouseDown and OnPress compare against it.
    closedAt = updateCount;
    if (listener)
        listener->OnListRemoved(id);
}

void ComboBox::OnDrawLine(Graphics* g, int, int line, int lineY, const UniString& text, int textX, int textY) {
    if (listener)
        listener->OnDrawLine(g, id, line, lineY, text, textX, textY);
}

void ComboBox::OnEditEnter(int, const UniString&) {}

void ComboBox::Resize(int newX, int newY, int newWidth, int newHeight) {
    Widget::Resize(newX, newY, newWidth, newHeight);
    // The arrow sits at the right edge, centred vertically. The edit field takes the width left of
    // the arrow, less the text insets at top and bottom.
    if (arrowButton)
        arrowButton->Move(newWidth - arrowButton->width, (newHeight - arrowButton->height) / 2);
    if (edit) {
        int e = newWidth;
        if (arrowButton && arrowShown)
            e -= arrowButton->width + buttonGap;
        edit->Resize(0, textInsets.top, e, newHeight - textInsets.top - textInsets.bottom);
    }
}

void ComboBox::Draw(Graphics* g) {
    const int a = TextAreaWidth();
    if (backgroundImage) {
        // The background image covers only the text area and is skipped when the edit field draws
        // its own; without an image, colour 0 fills the whole box.
        if (!(edit && edit->backgroundImage))
            g->DrawImageBox(Rect(0, 0, a, height), backgroundImage);
    } else {
        g->SetColor(GetColor(0));
        g->FillRect(0, 0, width, height);
    }
    Font* font = popup->list->font;
    // The chosen line is drawn only when there is no edit field. It is centred between the insets
    // but never left of the left inset, and clipped so long text stops before the arrow.
    if (!edit && font && selected >= 0 && selected < popup->list->GetLineCount()) {
        const UniString text = GetSelectedText();
        g->PushState();
        g->SetClipRect(textInsets.left, 0, a - textInsets.right - textInsets.left, height);
        g->SetFont(font);
        g->SetColor(GetColor(2));
        const int textX =
            std::max(textInsets.left, (textInsets.left + a - textInsets.right - font->StringWidth(text)) / 2);
        g->DrawString(text, textX, font->GetAscent() + (height - font->GetHeight()) / 2);
        g->PopState();
    }
    if (!backgroundImage) {
        g->SetColor(GetColor(1));
        g->DrawRect(0, 0, width - 1, height - 1);
    }
    // With no arrow button, a downward triangle is drawn instead: four rows 7, 5, 3 and 1 pixels
    // wide, each one pixel lower and further right, starting 12 pixels from the right edge.
    if (!arrowButton && arrowShown) {
        g->SetColor(GetColor(1));
        const int rowWidths[4] = {7, 5, 3, 1};
        for (int row = 0; row < 4; ++row)
            g->FillRect(width - 12 + row, height / 2 - 2 + row, rowWidths[row], 1);
    }
}

} // namespace Lumo
