#include "graphics/TextBlock.h"
#include "graphics/Font.h"
#include "graphics/Graphics.h"
#include <algorithm>

namespace Lumo {

namespace {

int IndentOf(const std::vector<int>& indents, int line) {
    if (indents.empty())
        return 0;
    return indents[size_t(std::min<int>(line, int(indents.size()) - 1))];
}

} // namespace

void TextBlock::Reset() {
    mLineIndex = 0;
    mBlankLineHeight = -1;
    mJustification = -1;
    mLineHeight = -1;
    mHeight = 0;
    mLineCount = 0;
    mWidestLine = 0;
}

void TextBlock::AddIndent(int indent, int count) {
    for (int i = 0; i < count; ++i) {
        mRightIndents.push_back(indent);
        mLeftIndents.push_back(indent);
    }
}

Rect TextBlock::GetLineRect() const {
    Rect r = mBox;
    const int left = IndentOf(mLeftIndents, mLineIndex);
    r.x += left;
    r.width -= left;
    r.width -= IndentOf(mRightIndents, mLineIndex);
    return r;
}

int TextBlock::Draw(Graphics& g, const UniString& text) {
    mLineIndex = 0;
    const Color kept = g.GetColor();
    // Each WriteString call gets the packed current colour, with the top byte cleared when alpha
    // is 255; the context's colour is set back at the end.
    int restore = int(kept.ToPacked());
    if (kept.alpha == 255)
        restore &= 0x00FFFFFF;
    Font* font = g.GetFont();
    if (!font)
        return 0;
    const int ascent = font->GetAscent();
    const int spacing = mLineHeight == -1 ? font->GetLineSpacing() : mLineHeight;
    Rect r = GetLineRect();
    int lineCount = 0;
    int widest = 0;
    int y = ascent;
    const int length = text.Length();
    int pos = 0;
    int lastRead = -1;
    auto drawRange = [&](int from, int count) {
        return g.WriteString(text, r.x, r.y + y, r.width, mJustification, true, from, count, restore);
    };
    while (length > 0) {
        const int start = pos;
        int width = 0;
        int breakPos = -1;
        int previous = 0;
        bool newline = false;
        bool ranOut = true;
        int unplaced = -1;
        // Adds kerned widths from the line start until one overflows. A newline adds more than the
        // line width, so it always ends the line; a space marks a break before itself, a hyphen a
        // break after itself.
        for (int i = start; i < length; ++i) {
            const int c = text.CharAt(i);
            lastRead = c;
            if (c == ' ') {
                breakPos = i;
            } else if (c == '\n') {
                breakPos = i;
                newline = true;
            }
            width += newline ? r.width + 1 : font->CharWidthKern(c, previous);
            if (width > r.width) {
                unplaced = i;
                ranOut = false;
                break;
            }
            if (c == '-')
                breakPos = i + 1;
            previous = c;
        }
        // Reaching the end without overflow means the rest fits; the drawing after the loop
        // handles it as the last line.
        if (ranOut) {
            pos = start;
            break;
        }
        int lineHeight = spacing;
        int drawn = 0;
        // With no break point the line is cut before the overflowing character, but at least one
        // character is taken, so a glyph wider than the line still moves on.
        if (breakPos == -1) {
            int cut = unplaced;
            if (cut <= start)
                cut = start + 1;
            if (cut <= length)
                drawn = drawRange(start, cut - start);
            pos = cut;
        } else {
            drawn = drawRange(start, std::min(breakPos, length) - start);
            if (newline && breakPos == start && mBlankLineHeight != -1)
                lineHeight = mBlankLineHeight;
            if (newline) {
                pos = breakPos + 1;
            } else {
                // After a space break the next line's leading spaces are skipped; a newline is
                // consumed alone.
                pos = breakPos;
                while (pos < length && text.CharAt(pos) == ' ')
                    ++pos;
            }
        }
        ++lineCount;
        ++mLineIndex;
        widest = std::max(widest, drawn);
        y += lineHeight;
        r = GetLineRect();
        if (pos >= length)
            break;
    }
    if (length > 0) {
        if (pos < length) {
            const int drawn = drawRange(pos, length - pos);
            if (drawn >= 0) {
                ++lineCount;
                y += spacing;
            }
            widest = std::max(widest, drawn);
        } else if (lastRead == '\n') {
            ++lineCount;
            y += spacing;
        }
    }
    g.SetColor(kept);
    mLineCount = lineCount;
    mWidestLine = widest;
    // The last line added a spacing it does not need; e.g. ascent 10, spacing 20, descent 5 and
    // two lines give y = 50 and a height of 50 − 20 + 5 = 35.
    mHeight = y - spacing + font->GetDescent();
    return mHeight;
}

std::pair<int, int> TextBlock::Measure(Font* font, const UniString& text) {
    Graphics g(nullptr);
    g.SetFont(font);
    Draw(g, text);
    return {mWidestLine, mHeight};
}

std::pair<int, int> TextBlock::Measure(Graphics& g, const UniString& text) {
    return Measure(g.GetFont(), text);
}

} // namespace Lumo
