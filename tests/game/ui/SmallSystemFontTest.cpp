// Replacing the shared small system font that list boxes draw with.
#include "graphics/SmallSystemFont.h"

#include "FixedWidthFont.h"

#include <gtest/gtest.h>

namespace {

// A font that tells the test when it is deleted.
class WatchedFont : public TestSupport::FixedWidthFont {
public:
    explicit WatchedFont(bool* deletedFlag) : deleted(deletedFlag) {}
    ~WatchedFont() override { *deleted = true; }
    bool* deleted;
};

TEST(SmallSystemFontTest, ReplacingTheFontAndDeletingTheOldOneOnlyWhenAsked) {
    Lumo::Font* original = Lumo::GetSmallSystemFont();
    ASSERT_NE(original, nullptr);
    EXPECT_EQ(Lumo::GetSmallSystemFont(), original) << "made once and kept";

    bool deleted = false;
    auto* replacement = new WatchedFont(&deleted);
    Lumo::SetSmallSystemFont(replacement, false);
    EXPECT_EQ(Lumo::GetSmallSystemFont(), replacement);
    // Setting the font in use again never deletes it.
    Lumo::SetSmallSystemFont(replacement, true);
    EXPECT_FALSE(deleted);
    EXPECT_EQ(Lumo::GetSmallSystemFont(), replacement);

    // The original was kept when it was replaced without deleteOld: it serves again, and the replacement goes.
    Lumo::SetSmallSystemFont(original, true);
    EXPECT_TRUE(deleted);
    EXPECT_EQ(Lumo::GetSmallSystemFont(), original);
    EXPECT_EQ(original->GetHeight(), Lumo::GetSmallSystemFont()->GetHeight());
}

TEST(SmallSystemFontTest, WithoutAFontTheNextUseMakesOne) {
    Lumo::Font* original = Lumo::GetSmallSystemFont();
    Lumo::SetSmallSystemFont(nullptr, false);
    Lumo::Font* made = Lumo::GetSmallSystemFont();
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(Lumo::GetSmallSystemFont(), made);
    Lumo::SetSmallSystemFont(original, true);
    EXPECT_EQ(Lumo::GetSmallSystemFont(), original);
}

} // namespace
