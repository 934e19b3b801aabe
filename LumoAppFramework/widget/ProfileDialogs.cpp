/*
 * Builds the two player dialogs on top of the skin's dialog classes and keeps their extra widgets
 * placed relative to the standard OK and Cancel buttons. ProfileNameDialog adds one edit field
 * above those buttons and turns Enter into the first button. ProfileUserDialog adds rename, delete
 * and create buttons that forward to the ProfileMgr it was given; without a manager, its buttons
 * fall to the list dialog's own handling. The manager calls the list helpers (FillList, AddName,
 * ReplaceSelected, RemoveSelected) while answering these dialogs; except for FillList, each leaves
 * a line selected and scrolled into view.
 */
#include "widget/ProfileDialogs.h"
#include "app/LumoAppBase.h"
#include "base/StringUtils.h"
#include "widget/DialogSkin.h"
#include "widget/EditWidget.h"
#include "widget/ListWidget.h"
#include "widget/Profile.h"
#include "widget/ProfileMgr.h"
#include "widget/WidgetManager.h"
#include <algorithm>

namespace Lumo {

// Read only while a name dialog is built, so a change affects later dialogs and not open ones.
int gMaxProfileNameLength = 12;

ProfileNameDialog::ProfileNameDialog(bool rename, ProfileMgr* profileMgr)
    : SimpleDialog(0, true, UniString(), UniString(), UniString(), DIALOG_BUTTONS_OK_CANCEL), mgr(profileMgr) {
    // Texts by index into the profile string table: 8 for the body, then 9 for a rename header or
    // 10 for a new player.
    lines = GetProfileString(mgr, 8);
    header = GetProfileString(mgr, rename ? 9 : 10);
    // The field exists before the Resize below, which places it from its height; it becomes a
    // child only after the dialog is fitted.
    nameField = skin->CreateEdit(0, this);
    nameField->maxChars = gMaxProfileNameLength;
    nameField->replacementChar = '?';
    nameField->keyboardSlot = 1;
    // 400 by 170 is the starting size; FitDialog may change it.
    Resize(x, y, 400, 170);
    skin->FitDialog(this);
    AddWidget(nameField);
}

ProfileNameDialog::~ProfileNameDialog() {
    RemoveAllWidgets(true, false);
}

void ProfileNameDialog::AttachToManager(WidgetManager* widgetManager) {
    SimpleDialog::AttachToManager(widgetManager);
    // Focus goes to the field once the dialog has a manager, so typing starts in the name at once.
    widgetManager->SetFocus(nameField);
}

void ProfileNameDialog::Resize(int newX, int newY, int newWidth, int newHeight) {
    SimpleDialog::Resize(newX, newY, newWidth, newHeight);
    DialogButton* left = GetLeftButton();
    DialogButton* right = GetRightButton();
    // Without both buttons there is nothing to align to, and the field keeps its place.
    if (!left || !right)
        return;
    const int fieldHeight = nameField->height;
    // Example: buttons at dialog-relative y 120 and a field 24 high put the field at y 80, 16
    // above the buttons, spanning from the left button's left edge to the right button's right
    // edge.
    nameField->Resize(left->x - newX, left->y - newY - 16 - fieldHeight, right->x + right->width - left->x,
                      fieldHeight);
}

int ProfileNameDialog::GetPreferredHeight(int preferredWidth) {
    // The extra 40 pixels make room for the name field, which the base layout does not count.
    return SimpleDialog::GetPreferredHeight(preferredWidth) + 40;
}

void ProfileNameDialog::OnEditEnter(int, const UniString&) {
    // Enter sends the same click as the first button, so the manager handles both alike.
    ButtonClick(kFirstButtonId);
}

UniString ProfileNameDialog::GetName() {
    const UniString& text = nameField->text;
    UniString cleaned;
    for (int i = 0; i < text.Length(); ++i) {
        const int c = text.CharAt(i);
        // A space is dropped when nothing is kept yet or the last kept character is a space.
        // Example: "  Ann   Lee " becomes "Ann Lee " and then "Ann Lee" after trimming.
        if (c == ' ' && (cleaned.IsEmpty() || cleaned.CharAt(cleaned.Length() - 1) == ' '))
            continue;
        cleaned.PushBack(c);
    }
    return TrimSpaces(cleaned);
}

ProfileUserDialog::ProfileUserDialog(ProfileMgr* profileMgr)
    : ListDialog(0, true, UniString(), UniString(), UniString(), DIALOG_BUTTONS_OK_CANCEL), mgr(profileMgr) {
    header = GetProfileString(mgr, 11);
    reserveBelow = 140;
    // Case-blind order, matching how the manager compares names.
    list->compare = [](const UniString& a, const UniString& b) { return a.CompareNoCase(b); };
    list->replacementChar = '?';
    // A side left at 0 gets 350; the Widget version skips this class's override, which places
    // buttons not yet made.
    if (width == 0 || height == 0)
        Widget::Resize(x, y, width == 0 ? 350 : width, height == 0 ? 350 : height);
    renameButton = skin->CreateButton(kRenameButtonId, this, GetProfileString(mgr, 3), nullptr);
    deleteButton = skin->CreateButton(kDeleteButtonId, this, GetProfileString(mgr, 2), nullptr);
    createButton = skin->CreateButton(kCreateButtonId, this, GetProfileString(mgr, 12), nullptr);
    firstButton->label = gDialogOkLabel;
    secondButton->label = gDialogCancelLabel;
    AddWidget(renameButton);
    AddWidget(deleteButton);
    AddWidget(createButton);
    // The full resize runs once all three buttons exist, so it places them.
    Resize(x, y, width, height);
}

ProfileUserDialog::~ProfileUserDialog() {
    for (Widget* button :
         {static_cast<Widget*>(renameButton), static_cast<Widget*>(deleteButton), static_cast<Widget*>(createButton)}) {
        // These buttons were made by this class, so it detaches and deletes them itself.
        RemoveWidget(button);
        delete button;
    }
}

void ProfileUserDialog::Resize(int newX, int newY, int newWidth, int newHeight) {
    ListDialog::Resize(newX, newY, newWidth, newHeight);
    DialogButton* l = GetLeftButton();
    DialogButton* r = GetRightButton();
    if (!l || !r || !renameButton)
        return;
    // Rename and delete sit one button height plus 10 above OK and Cancel; create sits one more
    // row up and spans both columns.
    const int renameY = l->y - newY - l->height - 10;
    renameButton->Resize(l->x - newX, renameY, l->width, l->height);
    deleteButton->Resize(r->x - newX, renameY, l->width, l->height);
    createButton->Resize(l->x - newX, renameY - l->height - 10, r->x + r->width - l->x, l->height);
}

void ProfileUserDialog::KeyDown(int key) {
    ListDialog::KeyDown(key);
    // Key code 80 with Ctrl, and only with debug keys on; any other key has gone only to the list.
    if (!gApp || !gApp->mDebugKeysEnabled || !gApp->mCtrlDown || key != 80 || !mgr)
        return;
    mgr->MakeDebugProfiles(!gApp->mShiftDown);
    // The manager is copied before the dialog is killed, so the reopening call reads no member of
    // this dialog.
    ProfileMgr* owner = mgr;
    gApp->KillDialog(this);
    owner->ShowUserDialog(nullptr);
}

int ProfileUserDialog::GetPreferredHeight(int) {
    // Keeps the size set in the constructor, so a relayout neither grows nor shrinks the dialog.
    return height;
}

void ProfileUserDialog::ButtonClick(int buttonId) {
    // Without a manager every button, the three extra ones included, gets the list dialog's
    // handling.
    if (!mgr) {
        ListDialog::ButtonClick(buttonId);
        return;
    }
    switch (buttonId) {
    case kCreateButtonId:
        mgr->ShowNameDialog(false, UniString(), nullptr);
        break;
    case kDeleteButtonId:
        mgr->ConfirmDelete(GetSelectedText());
        break;
    case kRenameButtonId:
        mgr->ShowRenameDialog(GetSelectedText(), nullptr);
        break;
    default:
        ListDialog::ButtonClick(buttonId);
        break;
    }
}

void ProfileUserDialog::FillList(const std::vector<RefCountPtr<Profile>>& players) {
    for (const RefCountPtr<Profile>& player : players)
        list->AddLine(player->name, false);
    list->Sort(true);
}

void ProfileUserDialog::ReplaceSelected(const UniString& name) {
    // Nothing selected means nothing to replace; the line is removed and added again so that the
    // list places it by the new name.
    if (list->select < 0)
        return;
    list->RemoveLine(list->select);
    const int index = list->AddLine(name, true);
    list->SetSelect(index);
    ScrollToSelection();
}

UniString ProfileUserDialog::RemoveSelected() {
    const int selectedLine = list->select;
    if (selectedLine < 0)
        return UniString();
    list->RemoveLine(selectedLine);
    int next = selectedLine;
    if (next >= list->GetLineCount())
        next = list->GetLineCount() - 1;
    if (next < 0 || next >= list->GetLineCount())
        return UniString();
    // Relaid out before selecting, so scrolling works on the shortened list.
    Relayout();
    list->SetSelect(next);
    ScrollToSelection();
    return list->GetLine(next);
}

UniString ProfileUserDialog::GetSelectedText() {
    return ListDialog::GetSelectedText();
}

void ProfileUserDialog::AddName(const UniString& name) {
    // Added, relaid out, then selected and scrolled to, so a new player shows up at once.
    const int index = list->AddLine(name, true);
    Relayout();
    list->SetSelect(index);
    ScrollToSelection();
}

} // namespace Lumo
