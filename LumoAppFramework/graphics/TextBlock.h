// A paragraph laid out in a rectangle whose lines can have their own left and right indents (text flowing
// around a picture), with a justification, a line height and a separate height for empty lines, drawn line by
// line through Graphics::WriteString. On a context without destination the same layout measures.
#pragma once

#include "base/Rect.h"
#include "base/UniString.h"
#include <utility>
#include <vector>

namespace Lumo {

class Font;
class Graphics;

class TextBlock {
public:
    TextBlock() = default;
    explicit TextBlock(const Rect& box) : mBox(box) {}

    // Clears the results and the per-call settings; the box and the indents stay.
    void Reset();
    // Appends the indent count times to both indent lists (symmetric indents for the next lines).
    void AddIndent(int indent, int count);
    // The box of the current line: the left indent taken off the left, the right indent off the right.
    Rect GetLineRect() const;
    // Lays the text out and draws it with the context's font; returns the height (also stored with the line
    // count and the widest line).
    int Draw(Graphics& g, const UniString& text);
    // Runs Draw on a context that draws nothing; returns (widest line, height).
    std::pair<int, int> Measure(Font* font, const UniString& text);
    std::pair<int, int> Measure(Graphics& g, const UniString& text);

    // The line being laid out; selects the indents.
    int mLineIndex = 0;
    // Height of an empty line that a newline ends; -1: the normal line height.
    int mBlankLineHeight = -1;
    // -1 left, 0 centred, 1 right.
    int mJustification = -1;
    // The indent of line i is entry min(i, count - 1); none when empty.
    std::vector<int> mLeftIndents;
    // Distance between baselines; -1: the font's line spacing.
    int mLineHeight = -1;
    // x, y and width of the block; the height is not used.
    Rect mBox;
    std::vector<int> mRightIndents;
    // Results of the last Draw.
    int mHeight = 0;
    int mLineCount = 0;
    int mWidestLine = 0;
};

} // namespace Lumo
