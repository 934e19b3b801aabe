// The drop-down list: the popup's height by its lines, its placement on screen and away from its combo box,
// choosing a line, closing by Escape, and the press that closed it not reopening it.
#include "widget/ComboBox.h"
#include "FixedWidthFont.h"
#include "WidgetTestSupport.h"
#include "widget/DialogSkin.h"
#include "widget/ListWidget.h"

#include <gtest/gtest.h>

using namespace Lumo;

namespace {

struct Choices : ListListener {
    virtual ~Choices() = default;
    void OnListSelect(int id, int line, int clickCount) override {
        log.push_back("select " + std::to_string(id) + " " + std::to_string(line) + " " + std::to_string(clickCount));
    }
    void OnListRemoved(int id) override { log.push_back("removed " + std::to_string(id)); }
    std::vector<std::string> log;
};

class ComboBoxTest : public ::testing::Test {
protected:
    ComboBoxTest() {
        fixture.wm.width = 800;
        fixture.wm.height = 600;
        InstallDefaultDialogSkin();
        // Lines 20 pixels high.
        CurrentDialogSkin()->SetControlFont(new TestSupport::FixedWidthFont(10, 15, 20), true);
        box = CurrentDialogSkin()->CreateComboBox(7, &choices);
        for (const char* line : {"Small", "Medium", "Large"})
            box->AddLine(UniString(line), false);
    }
    ~ComboBoxTest() override {
        box->popup->Close();
        fixture.wm.RemoveWidget(box);
        delete box;
        ReleaseDialogSkin();
    }

    WidgetTest::ManagerFixture fixture;
    Choices choices;
    ComboBox* box;
};

} // namespace

TEST_F(ComboBoxTest, PopupIsAsHighAsItsLinesBelowTheBox) {
    box->Resize(100, 100, 150, 24);
    fixture.wm.AddWidget(box);
    box->TogglePopup();
    ASSERT_TRUE(box->popup->open);
    EXPECT_EQ(fixture.wm.popupWidget, box->popup);
    // Three lines of 20 and 8 pixels of margin, though 200 were allowed.
    EXPECT_EQ(box->popup->GetRect(), Rect(100, 124, 150, 68));
    EXPECT_EQ(fixture.wm.focusWidget, box->popup);
}

TEST_F(ComboBoxTest, NearTheBottomTheListOpensAboveTheBox) {
    box->Resize(100, 560, 150, 24);
    fixture.wm.AddWidget(box);
    box->TogglePopup();
    // Pushed up by the 4-pixel margin it would cover the box; it moves above it instead.
    EXPECT_EQ(box->popup->GetRect(), Rect(100, 560 - 68, 150, 68));
}

TEST_F(ComboBoxTest, ChoosingALineClosesThePopupAndReportsUnderTheBoxId) {
    box->Resize(100, 100, 150, 24);
    fixture.wm.AddWidget(box);
    box->TogglePopup();
    box->popup->OnListSelect(0, 2, 1);
    EXPECT_FALSE(box->popup->open);
    EXPECT_EQ(box->GetSelectedText(), UniString("Large"));
    EXPECT_EQ(choices.log, (std::vector<std::string>{"removed 7", "select 7 2 1"}));

    choices.log.clear();
    box->TogglePopup();
    box->popup->KeyDown(27);
    EXPECT_FALSE(box->popup->open);
    EXPECT_EQ(choices.log, std::vector<std::string>{"removed 7"}) << "Escape chooses nothing";
    // The press that closed the popup in this update does not open it again.
    box->MouseDown(5, 5, 1);
    EXPECT_FALSE(box->popup->open);
    box->Update();
    box->MouseDown(5, 5, 1);
    EXPECT_TRUE(box->popup->open);
}

TEST_F(ComboBoxTest, EmptyBoxHasNoSelectedText) {
    box->Clear();
    EXPECT_TRUE(box->GetSelectedText().IsEmpty());
    box->SetSelection(3);
    EXPECT_EQ(box->selected, 0);
}
