// A vertical list of text lines in one font, each with its own colour, optional background and user data; a
// hilited line that follows the pointer, one selected line, fractional scrolling driven by a scroll bar, sorting,
// and chaining with further lists into the columns of one table. Reports to a ListListener.
#pragma once

#include "base/Color.h"
#include "base/UniString.h"
#include "widget/Insets.h"
#include "widget/ScrollListener.h"
#include "widget/Widget.h"
#include <functional>
#include <vector>

namespace Lumo {

class Font;
class ListListener;
class ScrollbarWidget;
class TouchScrollWidget;

class ListWidget : public Widget, public ScrollListener {
public:
    ListWidget(int listId, Font* listFont, ListListener* listListener);
    // Hands the touch overlay to the application's deferred delete; the scroll bar and font are not deleted.
    ~ListWidget() override;

    void DetachFromManager(WidgetManager* widgetManager) override;
    void TouchBegan(int touchId, int px, int py) override;
    void TouchMoved(int touchId, int px, int py) override;
    void Draw(Graphics* g) override;
    void ZOrderChanged() override;
    void Resize(int newX, int newY, int newWidth, int newHeight) override;
    // Up and Down move the selection when arrowKeys is set.
    void KeyDown(int key) override;
    void MouseLeave() override;
    void MouseMove(int localX, int localY) override;
    void MouseDown(int localX, int localY, int clickCode) override;
    void MouseDownButton(int localX, int localY, int button, int clickCount) override;
    void MouseWheel(int delta) override;

    // The text padded with "0" to sortKeyWidth, joined with the next list's key.
    virtual UniString GetSortKey(int index);
    // Sorts every list of the chain; every per-line vector and the selection follow their lines.
    virtual void Sort(bool ascending);
    virtual UniString GetLine(int index);
    // Appends, or inserts before the first greater line when sorted; returns the index. Other lists of the chain
    // get "-" at the same place.
    virtual int AddLine(const UniString& text, bool sorted);
    virtual void SetLine(int index, const UniString& text);
    virtual int GetLineCount();
    virtual int GetLineIdx(const UniString& text);
    virtual void SetLineColorOf(const UniString& text, const Color& color);
    virtual void SetLineColor(int index, const Color& color);
    // Removes the line from every list of the chain; indexes outside the lines remove nothing.
    virtual void RemoveLine(int index);
    virtual void RemoveAll();
    virtual int GetOptimalWidth();
    virtual int GetOptimalHeight();
    void OnScroll(int scrollId, double newPosition) override;
    // Stores any index in every list of the chain and tells the listener.
    virtual void SetSelect(int index);

    void InsertLine(int index);
    void SetLineData(int index, int value);
    int GetLineData(int index);
    int GetLineHeight();
    void SetFont(Font* newFont);
    void ScrollBy(float delta, bool inPixels);
    void ScrollToPosition(float p, bool inPixels);
    void EnableTouchScroll();
    void RefreshHover();
    // The line under a local y; -1 for none.
    int GetLineAt(int localY);

    int id;
    Font* font;
    ScrollbarWidget* scrollbar = nullptr;
    TouchScrollWidget* touchScroll = nullptr;
    int justification = 0;
    std::function<int(const UniString&, const UniString&)> compare;
    std::vector<UniString> lines;
    int replacementChar = 0;
    std::vector<Color> lineColors;
    std::vector<int> lineData;
    std::vector<int> lineBackgrounds;
    double position = 0;
    double visibleLines = 0;
    int hilite = -1;
    int select = -1;
    ListListener* listener;
    ListWidget* prevList = nullptr;
    ListWidget* nextList = nullptr;
    bool sortByNextFirst = false;
    bool drawOutline = true;
    bool drawBackground = true;
    int sortKeyWidth = 0;
    int lineHeight;
    bool handCursorOnLines = true;
    bool hoverHilite = true;
    bool perLineBackgrounds = false;
    bool ownerDraw = false;
    bool arrowKeys = false;
    bool fractionalPage = false;
    Insets listInsets{4, 4, 4, 4};
    Insets itemInsets{0, 4, 0, 4};
    double wheelStep = -1.0;
    int lastMouseX = 0;
    int lastMouseY = 0;

private:
    ListWidget* First();
    template <typename F> void ForChain(F f);
    bool ValidIndex(int index) const { return index >= 0 && size_t(index) < lines.size(); }
    void UpdateScrollbar();
    void SetCursor(int cursor);
};

} // namespace Lumo
