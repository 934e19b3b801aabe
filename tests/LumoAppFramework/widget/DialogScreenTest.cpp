// Skinned dialogs as a player sees them: a message with two buttons and a list dialog, in the default painted
// skin and the test font, drawn in software and compared with committed pictures.
#include "GoldenPicture.h"
#include "RecordingApp.h"
#include "TestUtil.h"
#include "graphics/FontData.h"
#include "graphics/Graphics.h"
#include "graphics/ImageFont.h"
#include "graphics/MemoryImage.h"
#include "widget/DialogSkin.h"
#include "widget/ListWidget.h"
#include "widget/Listbox.h"
#include "widget/SimpleDialog.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>

using namespace Lumo;

namespace {

// Draws the dialog and then its buttons, which stand beside it in the widget manager, as the manager does.
void DrawDialogAndButtons(SimpleDialog* dialog, Graphics& g) {
    WidgetFlagSet flags;
    flags.normalFlags = flags.belowModalFlags = FlagDraw | FlagClip;
    flags.pastBaseModal = true;
    for (Widget* widget : {static_cast<Widget*>(dialog), static_cast<Widget*>(dialog->firstButton),
                           static_cast<Widget*>(dialog->secondButton), static_cast<Widget*>(dialog->thirdButton)}) {
        if (!widget)
            continue;
        Graphics copy(g);
        copy.Translate(widget->x, widget->y);
        widget->DrawAll(flags, &copy);
    }
}

// Compares the picture with the committed one under tests/fixtures.
void ExpectGolden(MemoryImage& picture, const std::string& name) {
    TestUtil::ExpectGoldenPicture(picture.GetBits(), picture.GetWidth(), picture.GetHeight(), name);
}

} // namespace

TEST(DialogScreen, SkinnedDialogsInTheTestFontMatchTheCommittedPictures) {
    TestSupport::AppHarness h;
    ImageFont font(&h.App(), TestUtil::FixturePath("fonts/TestFont"), false);
    ASSERT_TRUE(font.fontData->loaded);
    InstallDefaultDialogSkin();
    DialogSkin* skin = CurrentDialogSkin().Get();
    skin->SetHeaderFont(&font, false);
    skin->SetTextFont(&font, false);
    skin->SetControlFont(&font, false);

    struct Case {
        const char* picture;
        // Builds the dialog at (10, 10) on a screen of the returned height.
        std::function<SimpleDialog*()> build;
    };
    const Case cases[] = {
        {"widgets/dialog.png",
         [] {
             auto* dialog = new SimpleDialog(1, true, UniString("Save Game"),
                                             UniString("Your progress has been saved. Do you want to keep playing?"),
                                             UniString(), 2);
             dialog->Resize(10, 10, 300, dialog->GetPreferredHeight(300));
             return dialog;
         }},
        {"widgets/listdialog.png",
         [] {
             auto* dialog = new ListDialog(2, true, UniString("Select Player"), UniString(), UniString(), 2);
             for (const char* name : {"Anna", "Bert", "Cleo", "Dora", "Emil", "Fay", "Gus", "Hana"})
                 dialog->list->AddLine(UniString(name), false);
             dialog->Resize(10, 10, 300, 280);
             dialog->SelectIndex(2);
             return static_cast<SimpleDialog*>(dialog);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.picture);
        std::unique_ptr<SimpleDialog> dialog(c.build());
        const int w = dialog->width + 20;
        const int hgt = dialog->height + 20;
        MemoryImage picture(&h.App());
        picture.Create(w, hgt);
        std::fill(picture.GetBits(), picture.GetBits() + w * hgt, 0xFF30343Cu);
        picture.BitsChanged();
        Graphics g(&picture);
        DrawDialogAndButtons(dialog.get(), g);
        ExpectGolden(picture, c.picture);
    }
    ReleaseDialogSkin();
}
