/*
 * Keeps a column of text lines as four parallel per-line vectors (text, colour, user data,
 * background) and draws the visible part from a fractional scroll position. Lists joined through
 * prevList and nextList form the columns of one table: ForChain walks from the first list so that
 * adding, removing, recolouring, sorting, selecting and hover hiliting change every column at
 * once. Scrolling goes through the attached scroll bar when there is one, and OnScroll passes each
 * new position on to the next list. Pointer, touch and key input become listener reports, and the
 * listener decides what gets selected.
 */
#include "widget/ListWidget.h"
#include "app/LumoAppBase.h"
#include "graphics/Font.h"
#include "graphics/Graphics.h"
#include "widget/ListListener.h"
#include "widget/ScrollbarWidget.h"
#include "widget/TouchScrollWidget.h"
#include "widget/WidgetManager.h"
#include <algorithm>
#include <set>

namespace Lumo {

ListWidget::ListWidget(int listId, Font* listFont, ListListener* listListener)
    : id(listId), font(listFont), compare([](const UniString& a, const UniString& b) { return a.Compare(b); }),
      listener(listListener), lineHeight(listFont ? listFont->GetHeight() : -1) {
    static const int kColors[] = {255, 255, 255, 255, 255, 255, 0, 0, 0, 0, 0, 192, 0, 0, 128, 255, 255, 255};
    SetColors(kColors, 6);
}

ListWidget::~ListWidget() {
    if (!touchScroll)
        return;
    // The member is cleared before the overlay is removed, and the overlay's back pointer is
    // cleared, so the overlay does not point at this list once the list is gone and before the
    // deferred delete runs.
    TouchScrollWidget* overlay = touchScroll;
    touchScroll = nullptr;
    RemoveWidget(overlay);
    overlay->list = nullptr;
    LumoAppBase* app = gApp;
    if (app)
        app->SafeDeleteWidget(overlay);
    else
        delete overlay;
}

ListWidget* ListWidget::First() {
    // The chain is followed at most as far as it is long, so that a ring of lists cannot hold the walk.
    std::set<ListWidget*> seen;
    ListWidget* first = this;
    while (first->prevList && seen.insert(first).second)
        first = first->prevList;
    return first;
}

// Visits each list of the chain once, starting at First and following nextList; a ring stops at
// the first list seen again.
template <typename F> void ListWidget::ForChain(F f) {
    std::set<ListWidget*> seen;
    for (ListWidget* l = First(); l && seen.insert(l).second; l = l->nextList)
        f(l);
}

void ListWidget::SetCursor(int cursor) {
    if (manager && manager->app)
        manager->app->SetCursor(cursor);
}

// An explicit lineHeight wins over the font's height; -1 means neither is known, and callers treat
// a height of 0 or less as "cannot lay out lines".
int ListWidget::GetLineHeight() {
    if (lineHeight != -1)
        return lineHeight;
    return font ? font->GetHeight() : -1;
}

void ListWidget::SetFont(Font* newFont) {
    font = newFont;
}

void ListWidget::UpdateScrollbar() {
    const int count = GetLineCount();
    if (scrollbar)
        scrollbar->SetMaxValue(count);
    if (touchScroll)
        touchScroll->SetVisible(count > visibleLines);
}

int ListWidget::GetLineCount() {
    return int(lines.size());
}

UniString ListWidget::GetLine(int index) {
    return ValidIndex(index) ? lines[size_t(index)] : UniString();
}

// The sorted search keeps `at` at -1 when no line compares greater, so the text is appended; for
// example, "c" into "a", "b", "d" gives at 2.
int ListWidget::AddLine(const UniString& text, bool sorted) {
    int at = -1;
    if (sorted) {
        for (size_t i = 0; i < lines.size(); ++i) {
            if (compare(text, lines[i]) < 0) {
                at = int(i);
                break;
            }
        }
    }
    const Color color = GetColor(2);
    // An inserted line gets background 0, while an appended line gets GetColor(0) in packed form;
    // every line takes GetColor(2) as its text colour.
    const int background = at >= 0 ? 0 : int(GetColor(0).ToPacked());
    const int result = at >= 0 ? at : GetLineCount();
    ForChain([&](ListWidget* l) {
        const UniString entry = l == this ? text : UniString("-");
        // Every list keeps its four per-line vectors the same length.
        const size_t pos = std::min(size_t(result), l->lines.size());
        l->lines.insert(l->lines.begin() + long(pos), entry);
        l->lineColors.insert(l->lineColors.begin() + long(pos), color);
        l->lineData.insert(l->lineData.begin() + long(pos), 0);
        l->lineBackgrounds.insert(l->lineBackgrounds.begin() + long(pos), background);
        l->MarkDirty();
    });
    UpdateScrollbar();
    return result;
}

void ListWidget::InsertLine(int index) {
    if (index < 0 || size_t(index) > lines.size())
        return;
    // Unlike AddLine, this touches only this list and leaves the scroll bar and the redraw to the
    // caller.
    lines.insert(lines.begin() + index, UniString());
    lineColors.insert(lineColors.begin() + index, Color(0, 0, 0, 255));
    lineData.insert(lineData.begin() + index, 0);
    lineBackgrounds.insert(lineBackgrounds.begin() + index, 0);
}

void ListWidget::SetLine(int index, const UniString& text) {
    if (!ValidIndex(index))
        return;
    lines[size_t(index)] = text;
    MarkDirty();
}

int ListWidget::GetLineIdx(const UniString& text) {
    for (size_t i = 0; i < lines.size(); ++i)
        if (compare(lines[i], text) == 0)
            return int(i);
    return -1;
}

void ListWidget::SetLineColor(int index, const Color& color) {
    if (!ValidIndex(index))
        return;
    // The index is checked against this list only, so each chained list checks its own length
    // again.
    ForChain([&](ListWidget* l) {
        if (size_t(index) < l->lineColors.size())
            l->lineColors[size_t(index)] = color;
        l->MarkDirty();
    });
}

void ListWidget::SetLineColorOf(const UniString& text, const Color& color) {
    SetLineColor(GetLineIdx(text), color);
}

void ListWidget::SetLineData(int index, int value) {
    if (ValidIndex(index))
        lineData[size_t(index)] = value;
}

int ListWidget::GetLineData(int index) {
    return ValidIndex(index) ? lineData[size_t(index)] : 0;
}

void ListWidget::RemoveLine(int index) {
    if (index != -1 && ValidIndex(index)) {
        ForChain([&](ListWidget* l) {
            if (size_t(index) >= l->lines.size())
                return;
            l->lines.erase(l->lines.begin() + index);
            l->lineColors.erase(l->lineColors.begin() + index);
            l->lineData.erase(l->lineData.begin() + index);
            l->lineBackgrounds.erase(l->lineBackgrounds.begin() + index);
            l->MarkDirty();
        });
    }
    UpdateScrollbar();
}

// The hilite and selection are reset because their indices would point past the now empty vectors.
void ListWidget::RemoveAll() {
    ForChain([](ListWidget* l) {
        l->lines.clear();
        l->lineColors.clear();
        l->lineData.clear();
        l->lineBackgrounds.clear();
        l->hilite = -1;
        l->select = -1;
        l->MarkDirty();
    });
    UpdateScrollbar();
}

// For example, with sortKeyWidth 3 the text "7" becomes "007"; if the next list's key is "b", the
// result is "007b", or "b007" when sortByNextFirst is set.
UniString ListWidget::GetSortKey(int index) {
    UniString key = GetLine(index);
    while (key.Length() < sortKeyWidth)
        key = UniString("0") + key;
    if (!nextList)
        return key;
    return sortByNextFirst ? nextList->GetSortKey(index) + key : key + nextList->GetSortKey(index);
}

void ListWidget::Sort(bool ascending) {
    const int n = GetLineCount();
    std::vector<UniString> keys;
    std::vector<int> order;
    for (int i = 0; i < n; ++i) {
        keys.push_back(GetSortKey(i));
        order.push_back(i);
    }
    // A bubble sort on the joined keys, swapping only on a strict difference, so equal keys keep
    // their order; order[i] ends as the old index of the line now at i.
    for (int p = 1; p < n; ++p) {
        for (int j = 0; j < n - p; ++j) {
            const int c = keys[size_t(j)].Compare(keys[size_t(j) + 1]);
            if ((ascending && c > 0) || (!ascending && c < 0)) {
                std::swap(keys[size_t(j)], keys[size_t(j) + 1]);
                std::swap(order[size_t(j)], order[size_t(j) + 1]);
            }
        }
    }
    ForChain([&](ListWidget* l) {
        // A chained list whose length differs from this one's is left unsorted, because the
        // permutation would index outside it.
        if (l->lines.size() != size_t(n))
            return;
        // Copies the vector first, so each slot reads the old value even after earlier slots have
        // been overwritten.
        auto permute = [&](auto& v) {
            auto old = v;
            for (int i = 0; i < n; ++i)
                v[size_t(i)] = old[size_t(order[size_t(i)])];
        };
        permute(l->lines);
        permute(l->lineColors);
        permute(l->lineData);
        permute(l->lineBackgrounds);
        // The selection follows its line; the hilite is the line under the pointer and stays.
        if (l->select >= 0 && l->select < n) {
            for (int i = 0; i < n; ++i) {
                if (order[size_t(i)] == l->select) {
                    l->select = i;
                    break;
                }
            }
        }
        l->MarkDirty();
    });
}

// Adds 16 pixels to the widest line; an empty list or a list without a font reports just 16.
int ListWidget::GetOptimalWidth() {
    if (lines.empty() || !font)
        return 16;
    int widest = 0;
    for (const UniString& line : lines)
        widest = std::max(widest, font->StringWidth(line));
    return widest + 16;
}

int ListWidget::GetOptimalHeight() {
    return listInsets.top + listInsets.bottom + GetLineHeight() * GetLineCount();
}

// The next list is scrolled first, so a scroll bar on one column moves every column after it; the
// check against this list stops only a list chained to itself.
void ListWidget::OnScroll(int scrollId, double newPosition) {
    if (nextList && nextList != this)
        nextList->OnScroll(scrollId, newPosition);
    position = newPosition;
    MarkDirty();
}

// Stores the index without a range check; only this list's listener is told, even though every
// column changes.
void ListWidget::SetSelect(int index) {
    ForChain([&](ListWidget* l) {
        l->select = index;
        l->MarkDirty();
    });
    if (listener)
        listener->OnSelectionSet(id);
}

void ListWidget::ScrollBy(float delta, bool inPixels) {
    const int h = GetLineHeight();
    if (inPixels && h > 0)
        delta /= float(h);
    ScrollToPosition(float(position) + delta, false);
}

void ListWidget::ScrollToPosition(float p, bool inPixels) {
    const int h = GetLineHeight();
    if (inPixels && h > 0)
        p /= float(h);
    // With a scroll bar, the position is handed to it and this method neither clamps nor calls
    // OnScroll itself.
    if (scrollbar) {
        scrollbar->SetValue(p);
        return;
    }
    // The value is clamped to the range from 0 to count minus visibleLines: 10 lines with 4.6
    // visible allow up to 5.4. With fewer lines than fit, the upper bound is negative and the
    // outer max makes it 0.
    p = std::max(0.0f, std::min(float(GetLineCount() - visibleLines), p));
    if (double(p) != position)
        OnScroll(0, p);
}

void ListWidget::EnableTouchScroll() {
    if (touchScroll)
        return;
    // The touch overlay covers the whole list from its origin, and Resize keeps it that size.
    touchScroll = new TouchScrollWidget(this);
    AddWidget(touchScroll);
    touchScroll->Resize(0, 0, width, height);
}

void ListWidget::DetachFromManager(WidgetManager* widgetManager) {
    Widget::DetachFromManager(widgetManager);
    if (listener)
        listener->OnListRemoved(id);
}

// Restacks the next column and the scroll bar relative to this list whenever this list's z order
// changes, so they are not left behind it.
void ListWidget::ZOrderChanged() {
    if (!manager)
        return;
    if (nextList)
        manager->PutInFront(nextList, this);
    if (scrollbar)
        manager->PutInFront(scrollbar, this);
}

void ListWidget::Resize(int newX, int newY, int newWidth, int newHeight) {
    Widget::Resize(newX, newY, newWidth, newHeight);
    const int h = GetLineHeight();
    const int v = listInsets.top + listInsets.bottom;
    if (h > 0 && (height > v + h || fractionalPage))
        visibleLines = float(height - v) / float(h);
    else
        visibleLines = 1.0;
    if (scrollbar)
        scrollbar->SetPageSize(visibleLines);
    if (touchScroll)
        touchScroll->Resize(0, 0, width, height);
    UpdateScrollbar();
}

int ListWidget::GetLineAt(int localY) {
    const int h = GetLineHeight();
    if (h <= 0)
        return -1;
    const double at = double(localY - listInsets.top) / h + position;
    if (at < 0)
        return -1;
    const int line = int(at);
    return line < GetLineCount() ? line : -1;
}

void ListWidget::MouseMove(int localX, int localY) {
    // The last local position is kept so that RefreshHover can repeat the hover test without a new
    // pointer event.
    lastMouseX = localX;
    lastMouseY = localY;
    const int line = GetLineAt(localY);
    // Only a change on this list starts the walk; each chained list then reports its own old
    // hilite to its own listener.
    if (hoverHilite && line != hilite) {
        ForChain([&](ListWidget* l) {
            const int old = l->hilite;
            l->hilite = line;
            if (old != line && l->listener)
                l->listener->OnHiliteChanged(l->id, old, line);
            l->MarkDirty();
        });
        // Cursor 1 is set over a line when handCursorOnLines is set, and cursor 0 otherwise.
        SetCursor(hilite != -1 && handCursorOnLines ? 1 : 0);
    }
}

// Repeats the hover test only while the manager's pointer lies inside this list's absolute
// rectangle, for example after lines moved under a pointer that stayed still.
void ListWidget::RefreshHover() {
    if (!manager)
        return;
    const Rect r = GetAbsRect();
    if (manager->mouseX >= r.x && manager->mouseX < r.x + r.width && manager->mouseY >= r.y &&
        manager->mouseY < r.y + r.height)
        MouseMove(lastMouseX, lastMouseY);
}

void ListWidget::MouseLeave() {
    ForChain([](ListWidget* l) {
        const int old = l->hilite;
        l->hilite = -1;
        if (old != -1 && l->listener)
            l->listener->OnHiliteChanged(l->id, old, -1);
        l->MarkDirty();
    });
    SetCursor(0);
}

void ListWidget::MouseWheel(int delta) {
    if (!scrollbar || delta == 0)
        return;
    // A negative wheelStep means "use the default", which is five of the scroll bar's line steps;
    // a positive delta lowers the value and so scrolls toward the top.
    const double step = wheelStep >= 0 ? wheelStep : scrollbar->lineSize * 5.0;
    scrollbar->SetValue(delta > 0 ? scrollbar->value - step : scrollbar->value + step);
}

void ListWidget::KeyDown(int key) {
    // Nothing happens until a line is selected; the selection stops at the first and last lines.
    if (!arrowKeys || (key != 38 && key != 40) || lines.empty() || select < 0)
        return;
    const int n = key == 38 ? select - 1 : select + 1;
    if (!ValidIndex(n))
        return;
    SetSelect(n);
    if (float(position) > float(n))
        ScrollToPosition(float(n), false);
    else if (float(n + 1) > float(position) + float(visibleLines))
        ScrollToPosition(float(n + 1) - float(visibleLines), false);
    hilite = -1;
}

void ListWidget::MouseDown(int localX, int localY, int clickCode) {
    Widget::MouseDown(localX, localY, clickCode);
}

void ListWidget::MouseDownButton(int, int localY, int, int clickCount) {
    // With hover hiliting, the hilited line is reported, so a press where nothing is hilited
    // reports nothing.
    const int line = hoverHilite ? hilite : GetLineAt(localY);
    if (line != -1 && listener)
        listener->OnListSelect(id, line, clickCount);
}

void ListWidget::TouchBegan(int touchId, int, int py) {
    // A touch that the manager takes back as an extra touch is ignored.
    if (manager && manager->ReleaseExtraTouch(touchId, this))
        return;
    const int line = GetLineAt(py);
    if (line == -1 || !listener)
        return;
    listener->OnListSelect(id, line, manager && manager->IsDoubleTap(touchId) ? 2 : 1);
}

void ListWidget::TouchMoved(int, int, int) {}

void ListWidget::Draw(Graphics* g) {
    if (drawBackground) {
        g->SetColor(GetColor(0));
        g->FillRect(0, 0, width, height);
    }
    // Two clipped copies of g are used: textG is clipped to listInsets for text, and itemG to
    // itemInsets for the hilite and selection fills.
    Graphics textG(*g);
    textG.ClipRect(listInsets.left, listInsets.top, width - listInsets.left - listInsets.right,
                   height - listInsets.top - listInsets.bottom);
    textG.SetFont(font);
    Graphics itemG(*g);
    itemG.ClipRect(itemInsets.left, itemInsets.top, width - itemInsets.left - itemInsets.right,
                   height - itemInsets.top - itemInsets.bottom);
    const int h = GetLineHeight();
    if (font && h > 0) {
        const int vOff = lineHeight != -1 ? (h - font->GetHeight()) / 2 : 0;
        const int first = std::max(0, int(position));
        const int last = std::min(GetLineCount() - 1, int(position) + int(visibleLines) + 1);
        for (int i = first; i <= last; ++i) {
            const size_t at = size_t(i);
            const int lineY = int((i - position) * h) + listInsets.top;
            if (perLineBackgrounds) {
                // Per-line backgrounds are drawn on the unclipped g across the full width.
                g->SetColor(Color(uint32_t(lineBackgrounds[at])));
                g->FillRect(0, lineY, width, h);
            }
            const bool hilited = i == hilite;
            const bool selected = i == select;
            // Colours 7 and 8 are optional, so a hilite without colour 7 gets no fill, while a
            // selection always gets colour 4.
            if (hilited && selected && HasColor(8)) {
                itemG.SetColor(GetColor(8));
                itemG.FillRect(0, lineY, width, h);
            } else if (hilited && HasColor(7)) {
                itemG.SetColor(GetColor(7));
                itemG.FillRect(0, lineY, width, h);
            } else if (selected) {
                itemG.SetColor(GetColor(4));
                itemG.FillRect(0, lineY, width, h);
            }
            const UniString& text = lines[at];
            // An empty line under owner drawing gets the baseline (0, lineY) and skips width and
            // justification.
            if (ownerDraw && text.Length() == 0) {
                if (listener)
                    listener->OnDrawLine(&textG, id, i, lineY, text, 0, lineY);
                continue;
            }
            Color color = lineColors[at];
            if (selected && hilited)
                color = HasColor(6) ? GetColor(6) : GetColor(3);
            else if (selected)
                color = HasColor(5) ? GetColor(5) : lineColors[at];
            else if (hilited)
                color = GetColor(3);
            const int w = font->StringWidth(text);
            int textX = listInsets.left;
            // Justification 0 aligns to the left inset, 1 centres across the full width, and any
            // other value aligns to the right inset.
            if (justification == 1)
                textX = (width - w) / 2;
            else if (justification != 0)
                textX = width - w - listInsets.right;
            const int textY = lineY + vOff + font->GetAscent();
            if (ownerDraw) {
                if (listener)
                    listener->OnDrawLine(&textG, id, i, lineY, text, textX, textY);
                continue;
            }
            textG.SetColor(color);
            // A non-zero replacementChar draws text in which the font's missing characters have
            // been replaced.
            if (replacementChar != 0)
                textG.DrawString(font->WithMissingCharsReplaced(text, replacementChar), textX, textY);
            else
                textG.DrawString(text, textX, textY);
        }
    }
    // The outline is drawn last, in GetColor(1), over the lines.
    if (drawOutline) {
        g->SetColor(GetColor(1));
        g->DrawRect(0, 0, width - 1, height - 1);
    }
}

} // namespace Lumo
