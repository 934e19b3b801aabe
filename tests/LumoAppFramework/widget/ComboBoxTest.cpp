// The drop-down list: the popup's height by its lines, its placement on screen and away from its combo box,
// choosing a line, closing by Escape, the press that closed it not reopening it, the edit field and the arrow
// button beside it, and the box's drawing.
#include "widget/ComboBox.h"
#include "FixedWidthFont.h"
#include "RecordingImage.h"
#include "WidgetTestSupport.h"
#include "graphics/Graphics.h"
#include "widget/ButtonWidget.h"
#include "widget/DialogSkin.h"
#include "widget/EditWidget.h"
#include "widget/ListWidget.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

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

namespace {

// Whether the edit field shows the text with all of it selected.
void ExpectAllSelected(EditWidget* edit, const char* text) {
    EXPECT_EQ(edit->text, UniString(text));
    EXPECT_EQ(std::min(edit->cursor, edit->hilite), 0) << text;
    EXPECT_EQ(std::max(edit->cursor, edit->hilite), int(std::string(text).size())) << text;
}

} // namespace

TEST_F(ComboBoxTest, EditFieldAndArrowButtonShareTheBox) {
    box->textInsets = Insets(2, 3, 4, 5);
    box->buttonGap = 6;
    box->CreateEdit(CurrentDialogSkin().Get(), nullptr);
    ASSERT_NE(box->edit, nullptr);
    auto* arrow = new ButtonWidget(9, nullptr);
    arrow->pressSound = 33;
    arrow->Resize(0, 0, 20, 16);
    box->SetButton(arrow);
    EXPECT_EQ(arrow->listener, box);
    EXPECT_EQ(arrow->id, 0);
    EXPECT_EQ(box->clickSound, 33) << "the box clicks with the button's sound";
    box->Resize(100, 100, 150, 30);
    EXPECT_EQ(arrow->GetRect(), Rect(130, 7, 20, 16)) << "at the right end, centred vertically";
    EXPECT_EQ(box->edit->GetRect(), Rect(0, 3, 150 - 20 - 6, 30 - 3 - 5)) << "the rest, less the gap";
    box->SetArrowShown(false);
    EXPECT_FALSE(arrow->visible);
    box->Resize(100, 100, 150, 30);
    EXPECT_EQ(box->edit->width, 150) << "without the arrow the field takes the whole width";
    box->SetArrowShown(true);
    EXPECT_TRUE(arrow->visible);
    box->Resize(100, 100, 150, 30);
    fixture.wm.AddWidget(box);

    // The arrow opens the list; a line chosen there goes into the field, all selected, with the focus.
    box->OnPress(0);
    ASSERT_TRUE(box->popup->open);
    EXPECT_EQ(box->popup->GetRect().y, 130);
    box->popup->OnListSelect(0, 1, 1);
    ExpectAllSelected(box->edit, "Medium");
    EXPECT_EQ(box->GetEditText(), UniString("Medium"));
    EXPECT_EQ(fixture.wm.focusWidget, box->edit);
    EXPECT_EQ(choices.log.back(), "select 7 1 1");

    // Selecting a text puts it into the field whether or not it is a line; the popup marks the line found.
    box->SelectText(UniString("Large"));
    ExpectAllSelected(box->edit, "Large");
    EXPECT_EQ(box->popup->list->select, 2);
    box->SelectText(UniString("Huge"));
    ExpectAllSelected(box->edit, "Huge");
    EXPECT_EQ(box->popup->list->select, -1);
    EXPECT_EQ(box->selected, 1) << "the box's own choice stays";

    box->copySelectionIntoEdit = false;
    box->OnPress(0);
    box->popup->OnListSelect(0, 0, 1);
    EXPECT_EQ(box->GetEditText(), UniString("Huge"));
    EXPECT_EQ(box->GetSelectedText(), UniString("Small"));
}

TEST_F(ComboBoxTest, ArrowPressThatClosedTheListDoesNotReopenIt) {
    auto* arrow = new ButtonWidget(9, nullptr);
    arrow->Resize(0, 0, 20, 20);
    box->SetButton(arrow);
    box->Resize(100, 100, 150, 24);
    fixture.wm.AddWidget(box);
    box->OnPress(0);
    ASSERT_TRUE(box->popup->open);
    // A press outside the list closes it before the arrow hears of the press.
    box->popup->Close();
    EXPECT_EQ(choices.log.back(), "removed 7");
    box->OnPress(0);
    EXPECT_FALSE(box->popup->open);
    box->Update();
    box->OnPress(0);
    EXPECT_TRUE(box->popup->open);
}

TEST_F(ComboBoxTest, DrawsTheChosenLineAndAnArrowOnlyWhereThereIsNoButton) {
    struct Case {
        const char* name;
        bool button;
        bool arrowShown;
        bool edit;
        bool drawnArrow;
        int textAreaWidth;
    };
    const Case cases[] = {
        {"drawn arrow", false, true, false, true, 150},
        {"arrow hidden", false, false, false, false, 150},
        {"arrow button", true, true, false, false, 150 - 20 - 6},
        {"hidden arrow button", true, false, false, false, 150},
        {"edit field", false, true, true, true, 150},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ComboBox* drawn = CurrentDialogSkin()->CreateComboBox(8, nullptr);
        drawn->AddLine(UniString("Medium"), false);
        drawn->textInsets = Insets(4, 0, 4, 0);
        drawn->buttonGap = 6;
        if (c.edit)
            drawn->CreateEdit(CurrentDialogSkin().Get(), nullptr);
        if (c.button) {
            auto* arrow = new ButtonWidget(9, nullptr);
            arrow->Resize(0, 0, 20, 20);
            drawn->SetButton(arrow);
        }
        drawn->SetArrowShown(c.arrowShown);
        drawn->Resize(0, 0, 150, 24);
        auto* font = static_cast<TestSupport::FixedWidthFont*>(drawn->popup->list->font);
        font->mDraws.clear();
        TestSupport::RecordingImage screen(200, 50);
        Graphics g(&screen);
        drawn->Draw(&g);

        // The arrow: rows 7, 5, 3 and 1 pixels wide, from (150 - 12, 24 / 2 - 2) down and to the right.
        std::vector<Rect> rows;
        for (const TestSupport::ImageCall& call : screen.Calls("FillRect"))
            if (call.rect.height == 1)
                rows.push_back(call.rect);
        if (c.drawnArrow)
            EXPECT_EQ(rows, (std::vector<Rect>{Rect(138, 10, 7, 1), Rect(139, 11, 5, 1), Rect(140, 12, 3, 1),
                                               Rect(141, 13, 1, 1)}));
        else
            EXPECT_TRUE(rows.empty());
        EXPECT_EQ(screen.Last("DrawRect").rect, Rect(0, 0, 149, 23)) << "the outline";

        if (c.edit) {
            EXPECT_TRUE(font->mDraws.empty()) << "the field shows the text";
        } else {
            ASSERT_EQ(font->mDraws.size(), 1u);
            // "Medium" is 60 wide, centred between the insets of the text area, clipped to it.
            EXPECT_EQ(font->mDraws[0].x, (4 + c.textAreaWidth - 4 - 60) / 2);
            EXPECT_EQ(font->mDraws[0].y, 15 + (24 - 20) / 2);
            EXPECT_EQ(font->mDraws[0].color.ToPacked(), 0xFF000000u);
        }
        delete drawn;
    }
}
