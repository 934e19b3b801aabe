// The skin's small controls and the two small dialogs: check box cels, label buttons' lines and colours, the
// help dialog's columns, the input box with its remembered text, and a skinned scroll bar without room.
#include "FixedWidthFont.h"
#include "RecordingApp.h"
#include "RecordingPlatform.h"
#include "graphics/MemoryImage.h"
#include "graphics/SysFont.h"
#include "widget/DialogSkin.h"
#include "widget/EditWidget.h"
#include "widget/SimpleCheckbox.h"
#include "widget/SimpleHelpDialog.h"
#include "widget/SimpleLabel.h"
#include "widget/SimpleLabelButton.h"
#include "widget/SimpleScrollbar.h"
#include "widget/WidgetManager.h"

#include <gtest/gtest.h>

using namespace Lumo;
using namespace TestSupport;

namespace {

class SimpleWidgetsTest : public ::testing::Test {
protected:
    SimpleWidgetsTest() { InstallDefaultDialogSkin(); }
    ~SimpleWidgetsTest() override { ReleaseDialogSkin(); }
    AppHarness h;
};

uint32_t Packed(const Color& c) {
    return c.ToPacked();
}

} // namespace

TEST_F(SimpleWidgetsTest, CheckboxFromATwoCelImageShowsTheTopHalfWhenChecked) {
    MemoryImage image;
    image.Create(20, 40);
    SimpleCheckbox box(UniString("Sound"), 3, nullptr, &image);
    EXPECT_EQ(box.boxWidth, 20);
    EXPECT_EQ(box.boxHeight, 20);
    EXPECT_EQ(box.checkedRect.y, 0);
    EXPECT_EQ(box.uncheckedRect.y, 20);
    EXPECT_EQ(box.uncheckedRect.height, 20);

    SimpleCheckbox drawn(UniString("Sound"), 3, nullptr, nullptr);
    EXPECT_EQ(drawn.boxWidth, 17);
    EXPECT_EQ(drawn.gap, 5);
}

TEST_F(SimpleWidgetsTest, LabelWithoutAFontUsesTheControlFont) {
    std::unique_ptr<SimpleLabel> label(CurrentDialogSkin()->CreateLabel(UniString("Hi"), nullptr));
    auto* font = dynamic_cast<SysFont*>(label->font);
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(font->mFace, "Arial");
    EXPECT_EQ(font->mPointSize, 10);
    EXPECT_FALSE(label->mouseVisible);
}

TEST_F(SimpleWidgetsTest, LabelButtonStaysMultiLineAndBlendsItsColours) {
    FixedWidthFont font(10, 15, 20);
    SimpleLabelButton button(&font, UniString("Two\nlines"), 1, nullptr, false);
    EXPECT_TRUE(button.multiLine);
    EXPECT_EQ(button.width, 50) << "the widest line";
    button.SetLabel(UniString("One"), false);
    EXPECT_TRUE(button.multiLine) << "multi-line stays once set";

    const Color only[4] = {Color(200, 100, 50), Color(0, 0, 0, 0), Color(0, 0, 0, 0), Color(0, 0, 0, 0)};
    for (int state = 0; state < 4; ++state)
        EXPECT_EQ(Packed(SimpleLabelButton::StateColor(only, state, -1, 0)), Packed(only[0])) << state;
    // Half-way towards the transparent over colour.
    EXPECT_EQ(Packed(SimpleLabelButton::StateColor(only, 0, 1, 0.5)), Packed(Color(100, 50, 25, 127)));
    EXPECT_EQ(Packed(SimpleLabelButton::StateColor(only, 0, 1, 1.5)), Packed(only[1]));
    EXPECT_EQ(Packed(SimpleLabelButton::StateColor(only, 0, 1, 0)), Packed(only[0]));
}

TEST_F(SimpleWidgetsTest, HelpDialogColumnsAreClamped) {
    SimpleHelpDialog help(3, UniString("Help"));
    help.SetColumn(7);
    EXPECT_EQ(help.currentColumn, 2);
    help.SetColumn(-1);
    EXPECT_EQ(help.currentColumn, 0);
    help.AddLine(UniString("first"));
    ASSERT_NE(help.firstButton, nullptr);
    EXPECT_EQ(help.firstButton->label, UniString("Ok"));
}

TEST_F(SimpleWidgetsTest, InputBoxPrefersTheCallersTextAndRemembersOnlyOnOk) {
    RecordingApp& app = h.App();
    app.mRegKey = "Wexal\\Mervale";
    ASSERT_TRUE(app.RegistryWriteString("SimpleInputDialog_Name", "remembered"));
    UniString shown;
    int answer = 1000;
    const char* typed = "typed";
    h.Platform().mOnPump = [&]() {
        if (app.mDialogList.empty())
            return;
        auto* dialog = dynamic_cast<SimpleInputDialog*>(app.mDialogList.back());
        ASSERT_NE(dialog, nullptr);
        shown = dialog->GetText();
        dialog->edit->SetText(UniString(typed), true, false);
        dialog->OnClick(answer);
    };
    UniString text("given");
    EXPECT_TRUE(SimpleInputBox(text, UniString("Name"), UniString(), 0, "Name", 300));
    EXPECT_EQ(shown, UniString("given"));
    EXPECT_EQ(text, UniString("typed"));
    std::string stored;
    ASSERT_TRUE(app.RegistryReadString("SimpleInputDialog_Name", stored));
    EXPECT_EQ(stored, "typed");

    // Cancel: the caller's text and the setting stay.
    answer = 1001;
    typed = "other";
    UniString empty;
    EXPECT_FALSE(SimpleInputBox(empty, UniString("Name"), UniString(), 0, "Name", 300));
    EXPECT_EQ(shown, UniString("typed")) << "the remembered text fills an empty field";
    EXPECT_TRUE(empty.IsEmpty());
    ASSERT_TRUE(app.RegistryReadString("SimpleInputDialog_Name", stored));
    EXPECT_EQ(stored, "typed");
    app.FlushDeletedWidgets();
}

TEST_F(SimpleWidgetsTest, SkinnedScrollbarWithoutRoomKeepsItsThumbAtTheStart) {
    SimpleScrollbar bar(0, nullptr);
    bar.thumbRangeInsets = Insets(0, 5, 0, 5);
    bar.Resize(0, 0, 16, 12);
    bar.SetMaxValue(10);
    bar.SetPageSize(20);
    EXPECT_EQ(bar.GetTrackSize(), 10);
    EXPECT_EQ(bar.GetThumbPosition(), 5) << "a page larger than the content";
    bar.SetPageSize(2);
    bar.SetValue(4);
    const int travel = bar.GetTrackSize() - bar.GetThumbSize();
    EXPECT_EQ(bar.GetThumbPosition(), 5 + int(travel * 4 / 8.0 + 0.5));
    bar.SetThumbPosition(5);
    EXPECT_DOUBLE_EQ(bar.value, 0);
}
