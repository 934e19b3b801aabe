/*
 * Gives every widget its default behaviour: geometry with dirty marking, a colour table, focus and
 * tab travel, click codes turned into button and count, helpers that draw text and digit images,
 * relative layout, and leaving the manager. Changes of geometry, visibility or disabled state mark
 * the widget dirty and then have the manager recheck hover, so its view of the pointer keeps up.
 * Most input and drawing methods are empty hooks for subclasses. MouseDown and MouseUpCode lead
 * into MouseDownButton and MouseUpButton.
 */
#include "widget/Widget.h"
#include "app/LumoAppBase.h"
#include "graphics/Font.h"
#include "graphics/Graphics.h"
#include "graphics/Image.h"
#include "widget/WidgetManager.h"
#include <algorithm>
#include <cstdint>
#include <cstdlib>

namespace Lumo {

namespace {

const Color kDefaultColor(0, 0, 0, 255);

// Restores the context's colour-tags flag when a text helper is done.
class ColorTagsOn {
public:
    // Colour tags are on only for the helper's call; the old flag returns when the guard leaves
    // scope, even if the call throws.
    explicit ColorTagsOn(Graphics* g) : mG(g), mOld(g->GetColorTags()) { g->SetColorTags(true); }
    ~ColorTagsOn() { mG->SetColorTags(mOld); }
    ColorTagsOn(const ColorTagsOn&) = delete;
    ColorTagsOn& operator=(const ColorTagsOn&) = delete;

private:
    Graphics* mG;
    bool mOld;
};

} // namespace

Widget::Widget() {
    manager = nullptr;
}

Widget::~Widget() = default;

void Widget::Update() {
    ++updateCount;
}

void Widget::UpdateFraction(float) {}

void Widget::Draw(Graphics*) {}

void Widget::ZOrderChanged() {}

void Widget::SetVisible(bool isVisible) {
    if (visible == isVisible)
        return;
    visible = isVisible;
    if (isVisible) {
        // Cleared first, so that the marking reaches the overlap rules again.
        dirty = false;
        MarkDirty();
    } else {
        // Hiding marks the area beneath too, since the widget no longer covers it.
        MarkDirtyWithBelow();
    }
    // Showing or hiding can change which widget is under the pointer.
    if (manager)
        manager->RefreshHover();
}

// A whole table sets this widget's own colours only: the single-colour override of a widget (a dialog hands two
// of its colours on to its buttons) is left out on purpose.
void Widget::SetColors(const int* triples, int count) {
    colors.clear();
    for (int i = 0; i < count; ++i)
        Widget::SetColor(i, Color(triples[i * 3], triples[i * 3 + 1], triples[i * 3 + 2], 255));
    MarkDirty();
}

void Widget::SetColorsWithAlpha(const int* quadruples, int count) {
    colors.clear();
    for (int i = 0; i < count; ++i)
        Widget::SetColor(i,
                         Color(quadruples[i * 4], quadruples[i * 4 + 1], quadruples[i * 4 + 2], quadruples[i * 4 + 3]));
    MarkDirty();
}

void Widget::SetColor(int index, const Color& color) {
    if (index < 0)
        return;
    if (size_t(index) >= colors.size())
        colors.resize(size_t(index) + 1, Color(0, 0, 0, 0));
    colors[size_t(index)] = color;
    MarkDirty();
}

const Color& Widget::GetColor(int index) {
    if (index < 0 || size_t(index) >= colors.size())
        return kDefaultColor;
    return colors[size_t(index)];
}

Color Widget::GetColorOr(int index, const Color& fallback) {
    if (index < 0 || size_t(index) >= colors.size())
        return fallback;
    return colors[size_t(index)];
}

bool Widget::HasColor(int index) const {
    // Only entries with alpha above 0 count, so the padding from SetColor is not a colour.
    return index >= 0 && size_t(index) < colors.size() && colors[size_t(index)].alpha > 0;
}

void Widget::SetDisabled(bool isDisabled) {
    if (disabled == isDisabled)
        return;
    disabled = isDisabled;
    if (isDisabled) {
        // A disabled widget is disowned by the manager first; re-enabling rechecks hover only when
        // the pointer is inside.
        if (manager)
            manager->DisownWidget(this);
        MarkDirty();
    } else {
        MarkDirty();
        if (manager && Contains(manager->mouseX, manager->mouseY))
            manager->HoverUpdate(manager->mouseX, manager->mouseY);
    }
}

void Widget::SetHandCursor(bool hand) {
    if (manager && manager->app)
        manager->app->SetCursor(hand ? 1 : 0);
}

void Widget::Resize(int newX, int newY, int newWidth, int newHeight) {
    // An unchanged geometry returns early, so there is no redraw and no hover check.
    if (newX == x && newY == y && newWidth == width && newHeight == height)
        return;
    // The old area is marked before the move and the new area after it, so both get redrawn.
    MarkDirtyWithBelow();
    x = newX;
    y = newY;
    width = newWidth;
    height = newHeight;
    MarkDirty();
    if (manager)
        manager->RefreshHover();
}

void Widget::ResizeToRect(const Rect& r) {
    Resize(r.x, r.y, r.width, r.height);
}

void Widget::Move(int newX, int newY) {
    Resize(newX, newY, width, height);
}

bool Widget::WantsFocus() {
    return wantsFocus;
}

void Widget::DrawOverlay(Graphics*) {}

void Widget::DrawOverlayPriority(Graphics* g, int) {
    DrawOverlay(g);
}

void Widget::DrawPage(Graphics*, int, int) {}

void Widget::GotFocus() {
    hasFocus = true;
}

void Widget::LostFocus() {
    hasFocus = false;
}

void Widget::KeyChar(int) {}

void Widget::KeyDown(int key) {
    if (key != 9 || !manager)
        return;
    // Key 9 moves focus to tabNext, or to tabPrev while key 16 is held; a null link leaves focus
    // where it is.
    Widget* next = manager->keyDown[16] ? tabPrev : tabNext;
    if (next)
        manager->SetFocus(next);
}

void Widget::KeyUp(int) {}
void Widget::MouseEnter() {}
void Widget::MouseLeave() {}
void Widget::MouseMove(int, int) {}

namespace {

// Click code to (button, click count): 3 middle, negative right, anything else left.
void DecodeClick(int clickCode, int& button, int& count) {
    // For example, -2 gives button 1 with count 2, and 2 gives button 0 with count 2.
    if (clickCode == 3) {
        button = 2;
        count = 1;
    } else if (clickCode < 0) {
        button = 1;
        count = -clickCode;
    } else {
        button = 0;
        count = clickCode;
    }
}

} // namespace

void Widget::MouseDown(int localX, int localY, int clickCode) {
    int button = 0;
    int count = 0;
    DecodeClick(clickCode, button, count);
    MouseDownButton(localX, localY, button, count);
}

void Widget::MouseDownButton(int, int, int, int) {}

void Widget::MouseUp(int, int) {}

void Widget::MouseUpCode(int localX, int localY, int clickCode) {
    // The plain MouseUp hook runs before the decoded one, so a subclass may override either.
    MouseUp(localX, localY);
    int button = 0;
    int count = 0;
    DecodeClick(clickCode, button, count);
    MouseUpButton(localX, localY, button, count);
}

void Widget::MouseUpButton(int, int, int, int) {}
void Widget::MouseDrag(int, int) {}

void Widget::MouseWheel(int delta) {
    // Wheel input goes on to wheelTarget when one is set and is dropped otherwise.
    if (wheelTarget)
        wheelTarget->MouseWheel(delta);
}

bool Widget::IsPointOpaque(int, int) {
    return true;
}

void Widget::SetMouseOver(bool over) {
    isOver = over;
}

void Widget::SetMouseDown(bool down) {
    isDown = down;
}

Rect Widget::WriteCentered(Graphics* g, int textY, const UniString& text) {
    Font* font = g->GetFont();
    if (!font)
        return Rect();
    const int w = font->StringWidth(text);
    const int textX = (width - w) / 2;
    g->DrawString(text, textX, textY);
    // textY is the baseline, so the box's top is textY less the ascent.
    return Rect(textX, textY - font->GetAscent(), w, font->GetHeight());
}

Rect Widget::WriteCenteredWithShadow(Graphics* g, int textY, const UniString& text, const Color& color,
                                     const Color& shadowColor, const Point& offset) {
    Font* font = g->GetFont();
    if (!font)
        return Rect();
    const int w = font->StringWidth(text);
    const int textX = (width - w) / 2;
    g->SetColor(shadowColor);
    g->DrawString(text, textX + offset.x, textY + offset.y);
    g->SetColor(color);
    g->DrawString(text, textX, textY);
    // The box grows to cover the shadow: offset (2, -1) makes it 2 wider and moves its top up by
    // 1.
    return Rect(textX + std::min(offset.x, 0), textY + std::min(offset.y, 0) - font->GetAscent(),
                w + std::abs(offset.x), font->GetHeight() + std::abs(offset.y));
}

int Widget::WriteString(Graphics* g, const UniString& text, int textX, int textY, int boxWidth, int justification,
                        bool draw, int first, int count) {
    ColorTagsOn tags(g);
    return g->WriteString(text, textX, textY, boxWidth, justification, draw, first, count);
}

int Widget::WriteWordWrapped(Graphics* g, const Rect& box, const UniString& text, int lineSpacing, int justification) {
    ColorTagsOn tags(g);
    return g->WriteWordWrapped(box, text, lineSpacing, justification);
}

int Widget::GetWordWrappedHeight(Graphics* g, int boxWidth, const UniString& text, int lineSpacing) {
    return g->GetWordWrappedHeight(boxWidth, text, lineSpacing);
}

int Widget::GetDigitCount(int n) {
    // 64-bit powers, so that the last power of ten above INT_MAX does not overflow.
    int count = 1;
    // Zero and negative numbers give 1; 1234 gives 4.
    for (int64_t power = 10; power <= n; power *= 10)
        ++count;
    return count;
}

void Widget::DrawNumber(Graphics* g, int n, int numberX, int numberY, Image* digits, int spacing) {
    if (n < 0 || !digits)
        return;
    // The strip holds ten equal cells, 0 to 9 from the left; a digit is shown by clipping to one
    // cell and shifting the strip left by that many cells.
    const int dw = digits->GetWidth() / 10;
    const int count = GetDigitCount(n);
    int64_t divisor = 1;
    // The divisor starts at 10 to the count and is divided by 10 before each digit, so 407 uses
    // 100, 10 and 1 to give 4, 0 and 7.
    for (int i = 0; i < count; ++i)
        divisor *= 10;
    for (int i = 0; i < count; ++i) {
        // A fresh copy for each digit makes every clip start from the caller's clip instead of
        // narrowing the last one.
        Graphics cel(*g);
        cel.ClipRect(numberX, numberY, dw, digits->GetHeight());
        divisor /= 10;
        const int digit = int((n / divisor) % 10);
        cel.DrawImage(digits, numberX - digit * dw, numberY);
        numberX += dw + spacing;
    }
}

bool Widget::Contains(int px, int py) {
    return px >= x && px < x + width && py >= y && py < y + height;
}

bool Widget::ContainsInsideInsets(int px, int py) {
    return px >= x + insets.left && px < x + width - insets.right && py >= y + insets.top &&
           py < y + height - insets.bottom;
}

void Widget::DeferOverlay(int priority) {
    if (manager)
        manager->DeferOverlay(this, priority);
}

void Widget::Layout(unsigned int flags, Widget* reference, int px, int py, int pw, int ph) {
    int rx = 0;
    int ry = 0;
    int rw = 0;
    int rh = 0;
    if (reference) {
        // When the reference is the parent, coordinates are already relative to it, so its
        // position is not added.
        if (static_cast<WidgetContainer*>(reference) != parent) {
            rx = reference->x;
            ry = reference->y;
        }
        rw = reference->width;
        rh = reference->height;
    }
    int nx = x;
    int ny = y;
    int nw = width;
    int nh = height;
    // Flags are applied in ascending bit order up to CenterY, so each case sees the size or
    // position set by lower bits.
    for (unsigned int bit = 1; bit <= CenterY; bit <<= 1) {
        if (!(flags & bit))
            continue;
        switch (bit) {
        case MatchWidth:
            nw = rw + pw;
            break;
        case MatchHeight:
            nh = rh + ph;
            break;
        case PlaceX:
            nx = px;
            break;
        case PlaceY:
            ny = py;
            break;
        case FixWidth:
            nw = pw;
            break;
        case FixHeight:
            nh = ph;
            break;
        case PutAbove:
            // PutAbove places the widget above the reference with py as the gap: ry 100, py -5 and
            // height 20 give 75.
            ny = ry + py - nh;
            break;
        case PutBelow:
            ny = ry + rh + py;
            break;
        case PutRight:
            nx = rx + rw + px;
            break;
        case PutLeft:
            nx = rx + px - nw;
            break;
        case AlignLeft:
            nx = rx + px;
            break;
        case AlignRight:
            nx = rx + rw + px - nw;
            break;
        case AlignTop:
            ny = ry + py;
            break;
        case AlignBottom:
            ny = ry + rh + py - nh;
            break;
        case StretchToRight:
            // The stretch flags move the far edge: the width becomes the reference's right edge
            // plus pw, less the current nx.
            nw = rx + rw + pw - nx;
            break;
        case StretchToLeft:
            nw = rx + pw - nx;
            break;
        case StretchToTop:
            nh = ry + ph - ny;
            break;
        case StretchToBottom:
            nh = ry + rh + ph - ny;
            break;
        case CenterX:
            // CenterX centres within the reference, then shifts by px: rw 300 and nw 100 with rx
            // and px 0 give 100.
            nx = rx + px + (rw - nw) / 2;
            break;
        case CenterY:
            ny = ry + py + (rh - nh) / 2;
            break;
        default:
            break;
        }
    }
    // A single Resize means a single redraw and hover check for all the flags.
    Resize(nx, ny, nw, nh);
}

void Widget::LeaveManager() {
    WidgetManager* wm = manager;
    if (!wm)
        return;
    // The loop runs over a copy, so it does not depend on children staying the same while each
    // child leaves.
    std::vector<Widget*> subtree(children.begin(), children.end());
    // Children leave first, depth first, so the manager drops the whole subtree.
    for (Widget* child : subtree)
        child->LeaveManager();
    wm->DisownWidget(this);
    // Saved modal states must not keep pointing at this widget after it leaves.
    for (WidgetManager::ModalState& state : wm->modalStack) {
        if (state.savedBaseModal == this)
            state.savedBaseModal = nullptr;
        if (state.savedFocus == this)
            state.savedFocus = nullptr;
    }
    DetachFromManager(wm);
    MarkChildDirtyWithBelow(this);
    // The manager is cleared only after the detaching and dirty marking above.
    manager = nullptr;
}

} // namespace Lumo
