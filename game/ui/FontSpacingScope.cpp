/*
 * Saves a font's extra spacing when the scope is built or first applied, sets a new spacing, and
 * puts the saved value back once, on Restore or on destruction.
 */
#include "game/ui/FontSpacingScope.h"

#include "graphics/Font.h"

namespace Mervale {

FontSpacingScope::FontSpacingScope(Lumo::Font* target, int spacing, bool skipWhenZero, bool apply)
    : font(target), newSpacing(spacing) {
    // In this case nothing is saved and applied stays false, so Restore does nothing; a later
    // Apply saves the spacing then.
    if ((spacing == 0 && skipWhenZero) || font == nullptr)
        return;
    savedSpacing = font->GetExtraSpacing();
    if (apply) {
        font->SetExtraSpacing(spacing);
        applied = true;
    }
}

FontSpacingScope::~FontSpacingScope() {
    Restore();
}

void FontSpacingScope::Apply(int spacing) {
    if (font == nullptr)
        return;
    // The spacing is saved only when nothing is applied, so repeated Applies keep the original
    // value.
    if (!applied)
        savedSpacing = font->GetExtraSpacing();
    newSpacing = spacing;
    font->SetExtraSpacing(spacing);
    applied = true;
}

void FontSpacingScope::Reapply() {
    Apply(newSpacing);
}

void FontSpacingScope::Restore() {
    if (!applied)
        return;
    font->SetExtraSpacing(savedSpacing);
    // Cleared so that the destructor does not restore a second time after an explicit Restore.
    applied = false;
}

} // namespace Mervale
