// A font for tests: every character is the same number of pixels wide (no kerning), with metrics the test
// chooses, and every DrawString is written down (text, position, colour) instead of drawn. Layout tests of text,
// widgets and dialogs measure and draw through it.
//
//     TestSupport::FixedWidthFont font(10);   // 10 pixels a character, ascent 15, height 20
//     g.SetFont(&font);
//     g.WriteString("AB", 5, 30);
//     EXPECT_EQ(font.mDraws[0].text, "AB");   // also .x, .y, .color
#pragma once

#include "base/Color.h"
#include "graphics/Font.h"
#include <string>
#include <vector>

namespace TestSupport {

struct FontDraw {
    // The text as 8-bit bytes (codes above 255 keep their low byte).
    std::string text;
    int x = 0;
    int y = 0;
    Lumo::Color color;
    // The context's colour at the call (equal to color unless a caller passes another).
    Lumo::Color contextColor;
};

class FixedWidthFont : public Lumo::Font {
public:
    explicit FixedWidthFont(int charWidth = 10, int ascent = 15, int height = 20, int lineSpacingOffset = 0,
                            int ascentPadding = 0);

    int StringWidth(const Lumo::UniString& text) override;
    // Records the call; empty texts are recorded too.
    void DrawString(Lumo::Graphics* g, int x, int y, const Lumo::UniString& text, const Lumo::Color& color,
                    const Lumo::Rect& clip) override;
    Lumo::Font* Duplicate() override;

    // The non-empty draws' texts joined in order.
    std::string DrawnText() const;

    int mCharWidth;
    std::vector<FontDraw> mDraws;
};

} // namespace TestSupport
