// The temporary letter spacing of a font.
#include "game/ui/FontSpacingScope.h"

#include "graphics/Font.h"

#include <gtest/gtest.h>

using namespace Mervale;

namespace {

// SpacingFont starts at spacing 2 and counts every SetExtraSpacing call, so a test can tell a
// skipped set from one that writes the value the font already has.
class SpacingFont : public Lumo::Font {
public:
    int GetExtraSpacing() override { return spacing; }
    void SetExtraSpacing(int pixels) override {
        spacing = pixels;
        ++sets;
    }
    Lumo::Font* Duplicate() override { return new SpacingFont(*this); }
    int spacing = 2;
    int sets = 0;
};

TEST(FontSpacingScopeTest, TheSpacingHoldsForTheScopesLifetime) {
    SpacingFont font;
    {
        // Built with -1, the scope sets that spacing at once. Restore puts back the 2 saved at
        // construction, Reapply sets the last applied 4 again, and leaving the block restores 2.
        FontSpacingScope scope(&font, -1, true, true);
        EXPECT_EQ(font.spacing, -1);
        scope.Apply(4);
        EXPECT_EQ(font.spacing, 4);
        scope.Restore();
        EXPECT_EQ(font.spacing, 2);
        scope.Reapply();
        EXPECT_EQ(font.spacing, 4);
    }
    EXPECT_EQ(font.spacing, 2);
}

TEST(FontSpacingScopeTest, ZeroWithSkipLeavesTheFontUntouched) {
    SpacingFont font;
    {
        // Zero with both flags true makes no call at all, so sets stays 0.
        FontSpacingScope scope(&font, 0, true, true);
        EXPECT_FALSE(scope.applied);
    }
    EXPECT_EQ(font.sets, 0);
    {
        // With 3 and both flags false, nothing is set either, yet the current 2 is still saved.
        FontSpacingScope scope(&font, 3, false, false);
        EXPECT_EQ(font.spacing, 2);
        EXPECT_EQ(scope.savedSpacing, 2);
    }
    EXPECT_EQ(font.sets, 0);
}

} // namespace
