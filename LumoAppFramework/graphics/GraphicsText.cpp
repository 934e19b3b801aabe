// The text operations of the drawing context: plain strings, colour tags and word-wrapped layout.
#include "base/TruncInt.h"
#include "graphics/Font.h"
#include "graphics/Graphics.h"
#include <algorithm>
#include <cstdint>

namespace Lumo {

namespace {

int HexDigit(int c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return 0;
}

} // namespace

void Graphics::DrawString(const UniString& text, int x, int y) {
    if (mFont)
        mFont->DrawString(this, x, y, text, mColor, mClipRect);
}

int Graphics::StringWidth(const UniString& text) {
    return mFont ? mFont->StringWidth(text) : 0;
}

int Graphics::WriteString(const UniString& text, int x, int y, int width, int justification, bool draw, int first,
                          int count, int restoreColor) {
    if (restoreColor == -1)
        restoreColor = int(mColor.ToPacked());
    if (draw && (justification == 1 || justification == 0)) {
        // Right (1) and centre (0) alignment need the finished width first, so a measuring pass
        // runs with draw false and justification -1, which cannot recurse again. Example: width
        // 100 and text 40 wide moves x by 60 for right and by 30 for centre. Any other
        // justification draws from x.
        const int w = WriteString(text, x, y, width, -1, false, first, count, restoreColor);
        x += justification == 1 ? width - w : (width - w) / 2;
    }
    const int length = text.Length();
    // A negative count means up to the end of the text. The sum is taken wide, so first + count
    // beyond the int range still clamps to the length.
    const int end = count < 0 ? length : int(std::min<int64_t>(int64_t(first) + count, length));
    // The characters gathered since the last tag. They are drawn in one call in the colour that
    // was in effect before the tag.
    UniString run;
    int advance = 0;
    for (int i = first; i < end;) {
        const int c = text.CharAt(i);
        if (c != '^' || !mColorTags) {
            run.PushBack(c);
            ++i;
            continue;
        }
        // "^^" stands for one literal caret and consumes both characters.
        if (i + 1 < end && text.CharAt(i + 1) == '^') {
            run.PushBack('^');
            i += 2;
            continue;
        }
        // An incomplete tag ends the drawn text at its caret.
        if (i > end - 8)
            break;
        // A tag is the caret, six characters and one more character that is skipped without being
        // read (i += 8). The six characters pack into 0xRRGGBB. Example: FF8000 gives red 255,
        // green 128, blue 0.
        uint32_t tag = 0;
        // After a caret, "oldclr" selects restoreColor. Any other six characters starting with 'o'
        // select 0.
        if (text.CharAt(i + 1) == 'o') {
            tag = text.Substr(i + 1, 6).Compare("oldclr") == 0 ? uint32_t(restoreColor) : 0;
        } else {
            for (int k = 1; k <= 6; ++k)
                tag = (tag << 4) | uint32_t(HexDigit(text.CharAt(i + k)));
        }
        // The pending run is flushed in the old colour before the switch. The new colour takes its
        // alpha from mBaseColor, so a tag never changes transparency.
        if (draw) {
            if (mFont)
                mFont->DrawString(this, x + advance, y, run, mColor, mClipRect);
            SetColor(Color(int((tag >> 16) & 0xFF), int((tag >> 8) & 0xFF), int(tag & 0xFF), mBaseColor.alpha));
        }
        // The advance also grows when measuring, so the measuring pass and the drawing pass return
        // the same width.
        advance += mFont ? mFont->StringWidth(run) : 0;
        run.Clear();
        i += 8;
    }
    if (draw && mFont)
        mFont->DrawString(this, x + advance, y, run, mColor, mClipRect);
    return advance + (mFont ? mFont->StringWidth(run) : 0);
}

// Tags leave the last tag's colour set, so the base colour saved here is put back afterwards.
// Returns the width of the whole text.
int Graphics::DrawTaggedString(const UniString& text, int x, int y, int restoreColor) {
    const Color saved = mBaseColor;
    const int width = WriteString(text, x, y, -1, -1, true, 0, -1, restoreColor);
    SetColor(saved);
    return width;
}

// Runs the drawing path on a context built with a null image and this font. The width it returns
// is the one DrawTaggedString reports.
int Graphics::TaggedStringWidth(const UniString& text) {
    Graphics measure(nullptr);
    measure.SetFont(mFont);
    return measure.DrawTaggedString(text, 0, 0, -1);
}

// Cuts the range short so it ends at limit. Example: first 10, count 8, limit 14 gives count 4.
// With first 14 nothing is left, and the result is -1 instead of a width.
int WriteStringLimited(Graphics* g, const UniString& text, int x, int y, int width, int justification, bool draw,
                       int first, int count, int restoreColor, int limit) {
    if (int64_t(first) + count > limit) {
        count = limit - first;
        if (count <= 0)
            return -1;
    }
    return g->WriteString(text, x, y, width, justification, draw, first, count, restoreColor);
}

// Lays text out in lines no wider than box.width. Lines break at a space, after a hyphen or at a
// newline, and mid-word when a line has no such place. Returns the height from box.y to the
// descent of the last line. widestOut receives the widest line. Characters from limit on are not
// drawn. *lastWidth supplies the first line's starting indent and receives the last line's width,
// so a later call can continue on the same line.
int Graphics::WriteWordWrapped(const Rect& box, const UniString& text, int lineSpacing, int justification,
                               int* widestOut, int limit, int* lastWidth) {
    if (!mFont)
        return 0;
    const Color kept = mBaseColor;
    int restore = int(kept.ToPacked());
    // An opaque colour is passed without its alpha byte so that it unpacks as opaque.
    if (kept.alpha == 255)
        restore &= 0x00FFFFFF;
    const int length = text.Length();
    if (limit < 0)
        limit = length;
    const int ascent = mFont->GetAscent(), padding = mFont->GetAscentPadding();
    const int spacing = lineSpacing == -1 ? mFont->GetLineSpacing() : lineSpacing;
    // Only the first line starts offset pixels in; offset is reset to 0 after each line.
    int offset = lastWidth ? *lastWidth : 0;
    // y is relative to box.y. The first baseline sits at ascent minus ascent padding.
    int y = ascent - padding;
    int widest = 0;
    int pos = 0;
    int start = 0;
    // The last character examined. After the loop it tells whether the text ended in a newline.
    int lastRead = -1;
    for (;;) {
        start = pos;
        // Starting at offset gives a continued first line less room.
        int lineWidth = offset;
        // The latest index where the line may end: a space, a newline, or the index just past a
        // hyphen.
        int breakPos = -1;
        int previous = 0;
        int i = pos;
        int w = 0;
        bool newline = false;
        bool textEnd = false;
        // The first character that did not fit, or the newline.
        int unplaced = -1;
        for (;;) {
            if (i >= length) {
                textEnd = true;
                break;
            }
            int c = text.CharAt(i);
            lastRead = c;
            int consumed = 1;
            // A newline forces the break. w is zeroed so no character width is carried into the
            // recorded line width.
            if (c == '\n') {
                breakPos = i;
                newline = true;
                w = 0;
                unplaced = i;
                break;
            }
            if (c == ' ') {
                breakPos = i;
            } else if (c == '^' && mColorTags && i != length - 1) {
                if (text.CharAt(i + 1) == '^') {
                    consumed = 2;
                } else {
                    i += 8;
                    continue;
                }
            }
            // The kerned width against the previous character. The line stops at the first
            // character that would cross box.width.
            w = mFont->CharWidthKern(c, previous);
            if (lineWidth + w > box.width) {
                unplaced = i;
                break;
            }
            lineWidth += w;
            i += consumed;
            if (c == '-')
                breakPos = i;
            previous = c;
        }
        // The unfinished last line, from start, is drawn after the loop.
        if (textEnd)
            break;
        int recorded = 0;
        // When there is no break point the line is cut before the character that did not fit. The
        // cut always takes at least one character, so a glyph wider than the box still makes
        // progress. Example: start 5 and unplaced 5 give cut 6.
        if (breakPos == -1) {
            int cut = unplaced;
            if (cut <= start)
                cut = start + 1;
            // Only characters before limit are drawn. When none remain, layout stops here.
            const int n = cut > limit ? limit - start : cut - start;
            if (n <= 0)
                break;
            const int h =
                WriteString(text, box.x + offset, box.y + y, box.width, justification, true, start, n, restore);
            recorded = h;
            if (lastWidth)
                *lastWidth = h;
            pos = cut;
        } else {
            recorded = lineWidth + w + offset;
            // A line is drawn only when its device-space baseline lies in the clip rectangle,
            // extended by one line spacing below. While transforms are pushed, every line is
            // drawn. Skipped lines still advance y and count toward the widest width.
            const int baseline = TruncInt(float(box.y + y) + mTranslateY);
            if (!mTransformStack.empty() ||
                (baseline >= mClipRect.y && int64_t(baseline) < int64_t(mClipRect.y) + mClipRect.height + spacing)) {
                const int n = breakPos > limit ? limit - start : breakPos - start;
                if (n > 0)
                    WriteString(text, box.x + offset, box.y + y, box.width, justification, true, start, n, restore);
            }
            // A newline is consumed. After a space break, all following spaces are skipped so the
            // next line does not start with them. A hyphen break already points past the hyphen.
            if (newline) {
                pos = breakPos + 1;
            } else {
                pos = breakPos;
                while (pos < length && text.CharAt(pos) == ' ')
                    ++pos;
            }
        }
        widest = std::max(widest, recorded);
        y += spacing;
        offset = 0;
    }
    // Draws the rest of the text from start, which is the whole text when no line break happened.
    if (start < length) {
        const int n = length > limit ? limit - start : length - start;
        if (n > 0) {
            const int h =
                WriteString(text, box.x + offset, box.y + y, box.width, justification, true, start, n, restore);
            widest = std::max(widest, h);
            if (lastWidth)
                *lastWidth = h;
            y += spacing;
        }
    } else if (lastRead == '\n') {
        y += spacing;
        if (lastWidth)
            *lastWidth = 0;
    }
    SetColor(kept);
    if (widestOut)
        *widestOut = widest;
    // y is one spacing past the last line. Example: ascent 10, padding 2, descent 3, spacing 14
    // and two lines give y = 8 + 28 = 36, and 36 + 3 - 14 = 25.
    return y + mFont->GetDescent() - spacing;
}

// x is the left edge, the centre (justification 0) or the right edge (1) of a line width wide. The
// box top is placed so the first baseline lands exactly on y.
int Graphics::WriteWordWrappedAt(const UniString& text, int x, int y, int width, int lineSpacing, int justification,
                                 int* widest) {
    if (!mFont)
        return 0;
    int anchor = x;
    if (justification == 0)
        anchor = x - width / 2;
    else if (justification == 1)
        anchor = x - width;
    const Rect box(anchor, y + mFont->GetAscentPadding() - mFont->GetAscent(), width, 0);
    return WriteWordWrapped(box, text, lineSpacing, justification, widest, -1, nullptr);
}

// Measures on a context with a null image and this font, left-aligned. Returns the height and
// fills *widest.
int Graphics::GetWordWrappedHeight(int width, const UniString& text, int lineSpacing, int* widest) {
    Graphics measure(nullptr);
    measure.SetFont(mFont);
    return measure.WriteWordWrapped(Rect(0, 0, width, 0), text, lineSpacing, -1, widest, -1, nullptr);
}

} // namespace Lumo
