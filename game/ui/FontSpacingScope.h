// A font's extra letter spacing changed for the lifetime of an object on the stack and put back after.
#pragma once

namespace Lumo {
class Font;
}

namespace Mervale {

class FontSpacingScope {
public:
    // Nothing happens when spacing is 0 and skipWhenZero is set; otherwise the font's spacing is remembered and,
    // with apply, changed to spacing.
    FontSpacingScope(Lumo::Font* font, int spacing, bool skipWhenZero, bool apply);
    ~FontSpacingScope();
    FontSpacingScope(const FontSpacingScope&) = delete;
    FontSpacingScope& operator=(const FontSpacingScope&) = delete;

    void Apply(int spacing);
    // Sets the scope's spacing again.
    void Reapply();
    // Puts the remembered spacing back (once).
    void Restore();

    Lumo::Font* font;
    bool applied = false;
    int savedSpacing = 0;
    int newSpacing;
};

} // namespace Mervale
