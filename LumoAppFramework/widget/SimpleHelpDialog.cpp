/*
 * Shows a help dialog and a one-line input dialog, both built on the skinned SimpleDialog. The
 * help dialog collects lines into three column lists, with SetColumn choosing which list AddLine
 * appends to. FitToText then measures every column and sizes the dialog, and Draw writes the
 * columns below the base dialog's content. The input dialog adds an edit field and keeps it just
 * above the first button on each resize. Its optional remember key loads the text from the
 * registry, and the first button saves it back there. SimpleInputBox wraps the input dialog in a
 * blocking call that restores the earlier focus when it returns.
 */
#include "widget/SimpleHelpDialog.h"
#include "app/LumoAppBase.h"
#include "graphics/Font.h"
#include "graphics/Graphics.h"
#include "widget/DialogSkin.h"
#include "widget/EditWidget.h"
#include "widget/WidgetManager.h"
#include <algorithm>

namespace Lumo {

SimpleHelpDialog::SimpleHelpDialog(int dialogId, const UniString& headerText)
    : SimpleDialog(dialogId, true, headerText, UniString(), gDialogOkLabel, DIALOG_BUTTONS_FOOTER) {}

SimpleHelpDialog::~SimpleHelpDialog() = default;

void SimpleHelpDialog::SetColumn(int column) {
    // Out-of-range columns go to the nearest end, so -1 becomes 0 and 5 becomes 2.
    currentColumn = std::min(2, std::max(0, column));
}

void SimpleHelpDialog::AddLine(const UniString& text) {
    columns[currentColumn].push_back(text);
}

void SimpleHelpDialog::FitToText(bool centre) {
    EnsureFonts();
    size_t rows = 0;
    // The width starts as the insets on both sides, and each column's width is added in the loop.
    int total = backgroundInsets.left + textInsets.left + textInsets.right + backgroundInsets.right;
    for (int c = 0; c < 3; ++c) {
        int widest = 0;
        for (const UniString& line : columns[c])
            widest = std::max(widest, linesFont->StringWidth(line));
        // An empty column takes no width, and the others get 10 pixels of gap. With widest lines
        // of 90 and 50 and an empty third column, the widths are 100, 60 and 0.
        columnWidths[c] = columns[c].empty() ? 0 : widest + 10;
        total += columnWidths[c];
        rows = std::max(rows, columns[c].size());
    }
    // The tallest column sets the height: one font line per row, added to the base height for this
    // width, plus a 10-pixel margin.
    const int h = GetPreferredHeight(total) + int(rows) * linesFont->GetHeight() + 10;
    int nx = x;
    int ny = y;
    if (centre && gApp) {
        // Centring is the screen size minus the dialog size, halved. An 800-wide screen and a
        // 400-wide dialog give x = 200.
        nx = (gApp->mWidth - total) / 2;
        ny = (gApp->mHeight - h) / 2;
    }
    Resize(nx, ny, total, h);
}

void SimpleHelpDialog::Draw(Graphics* g) {
    SimpleDialog::Draw(g);
    // Lines are drawn only once the dialog has stopped animating, so they never sit over a moving
    // frame.
    if (IsAnimating())
        return;
    g->SetFont(linesFont);
    g->SetColor(GetColor(1));
    int columnX = backgroundInsets.left + textInsets.left;
    for (int c = 0; c < 3; ++c) {
        int lineY = contentBottom;
        for (const UniString& line : columns[c]) {
            // DrawString takes a baseline, so the first line's baseline is one font height below
            // contentBottom.
            lineY += linesFont->GetHeight();
            g->DrawString(line, columnX, lineY);
        }
        // Each column starts where the previous one's measured width ends, so FitToText must run
        // before drawing to place the columns apart.
        columnX += columnWidths[c];
    }
}

SimpleInputDialog::SimpleInputDialog(int dialogId, bool isModal, const UniString& headerText,
                                     const UniString& linesText, const UniString& footerText, int mode)
    : SimpleDialog(dialogId, isModal, headerText, linesText, footerText, mode) {
    // The dialog itself is the edit's listener, which routes Enter to OnEditEnter.
    edit = skin->CreateEdit(0, this);
    AddWidget(edit);
}

SimpleInputDialog::~SimpleInputDialog() {
    RemoveAllWidgets(true, false);
}

void SimpleInputDialog::AttachToManager(WidgetManager* widgetManager) {
    SimpleDialog::AttachToManager(widgetManager);
    widgetManager->SetFocus(edit);
}

void SimpleInputDialog::Resize(int newX, int newY, int newWidth, int newHeight) {
    SimpleDialog::Resize(newX, newY, newWidth, newHeight);
    if (!firstButton)
        return;
    // firstButton->y minus newY gives the button's top relative to the dialog. The field sits 24
    // pixels above that. With y 100, button y 300 and field height 20, the field's y is 156, and
    // its width spans the text area between the insets.
    edit->Resize(backgroundInsets.left + textInsets.left, firstButton->y - newY - 24 - edit->height,
                 newWidth - backgroundInsets.left - textInsets.left - textInsets.right - backgroundInsets.right,
                 edit->height);
}

int SimpleInputDialog::GetPreferredHeight(int preferredWidth) {
    // This calls Dialog's height rather than SimpleDialog's, then makes room for the edit field. A
    // third button adds another row of button height plus 16.
    int h = Dialog::GetPreferredHeight(preferredWidth);
    if (thirdButton)
        h += buttonHeight + 16;
    return h + 40;
}

UniString SimpleInputDialog::GetText() {
    return edit->text;
}

void SimpleInputDialog::OnEditEnter(int, const UniString&) {
    ButtonClick(kFirstButtonId);
}

void SimpleInputDialog::ButtonClick(int buttonId) {
    // The text is stored before the base handles the click, while the edit still holds it.
    if (buttonId == kFirstButtonId && !rememberKey.empty() && gApp)
        gApp->RegistryWriteString(rememberKey, edit->text.ToStdString());
    SimpleDialog::ButtonClick(buttonId);
}

void SimpleInputDialog::SetRememberKey(const std::string& name) {
    // A name of "Name" gives the key "SimpleInputDialog_Name", which both reads and writes use.
    rememberKey = "SimpleInputDialog_" + name;
    std::string remembered;
    if (gApp && gApp->RegistryReadString(rememberKey, remembered)) {
        edit->SetText(UniString(remembered), true, false);
        edit->SelectAll();
    }
}

namespace {

// Stands in for the application as the input box's listener: the box is waited on, not answered.
class IgnoringListener final : public DialogListener {
public:
    virtual ~IgnoringListener() = default;
};

} // namespace

bool SimpleInputBox(UniString& text, const UniString& header, const UniString& lines, int justification,
                    const std::string& rememberName, int width) {
    LumoAppBase* app = gApp;
    if (!app)
        return false;
    // A single static listener serves every call and outlives each dialog that points at it.
    static IgnoringListener ignoring;
    // The focus is saved here so that it can be handed back after the box is killed.
    Widget* focus = app->mWidgetManager->focusWidget;
    auto* dialog = new SimpleInputDialog(0, true, header, lines, UniString(), 2);
    dialog->listener = &ignoring;
    dialog->linesJustification = justification;
    // A width of zero or less becomes 0, and x then centres that width. The y position is fixed at
    // 50.
    const int w = width > 0 ? width : 0;
    dialog->Resize((app->mWidth - w) / 2, 50, w, dialog->GetPreferredHeight(w));
    if (!rememberName.empty())
        dialog->SetRememberKey(rememberName);
    // The incoming text is applied after the remembered one, so a non-empty argument replaces it.
    if (!text.IsEmpty()) {
        dialog->edit->SetText(text, true, false);
        dialog->edit->SelectAll();
    }
    app->AddDialog(dialog);
    // This blocks until a button ends the dialog. Only the first button copies the field's text
    // back to the caller.
    const int result = dialog->WaitForResult(false);
    if (result == Dialog::kFirstButtonId)
        text = dialog->GetText();
    app->KillDialog(dialog);
    app->mWidgetManager->SetFocus(focus);
    return result == Dialog::kFirstButtonId;
}

} // namespace Lumo
