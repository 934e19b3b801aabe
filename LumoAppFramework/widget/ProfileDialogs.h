// The player dialogs the profile manager opens and answers: ProfileNameDialog asks for a name (a new player or a
// new name), ProfileUserDialog lists the players with buttons to rename, delete and create one.
#pragma once

#include "widget/EditListener.h"
#include "widget/Listbox.h"
#include "widget/SimpleDialog.h"
#include <vector>

namespace Lumo {

class EditWidget;
class Profile;
class ProfileMgr;

// The longest player name a name field takes, in characters (read each time a name dialog is made).
extern int gMaxProfileNameLength;

class ProfileNameDialog : public SimpleDialog, public EditListener {
public:
    // A rename dialog when rename is set, else the new-player dialog. Without a manager the texts come from the
    // shared table.
    ProfileNameDialog(bool rename, ProfileMgr* profileMgr);
    ~ProfileNameDialog() override;

    void AttachToManager(WidgetManager* widgetManager) override;
    void Resize(int newX, int newY, int newWidth, int newHeight) override;
    int GetPreferredHeight(int preferredWidth) override;
    // Enter in the name field is the first button.
    void OnEditEnter(int editId, const UniString& text) override;
    // The field's text without leading spaces and runs of spaces, trimmed at both ends.
    UniString GetName();

    EditWidget* nameField;
    ProfileMgr* mgr;
};

class ProfileUserDialog : public ListDialog {
public:
    // Button ids of its own three buttons.
    static constexpr int kRenameButtonId = 0;
    static constexpr int kDeleteButtonId = 1;
    static constexpr int kCreateButtonId = 2;

    explicit ProfileUserDialog(ProfileMgr* profileMgr);
    ~ProfileUserDialog() override;

    void Resize(int newX, int newY, int newWidth, int newHeight) override;
    // The list's keys, then Ctrl+P (debug keys only): adds the debug players, or removes them with Shift.
    void KeyDown(int key) override;
    // Its current height: the dialog keeps the size it was made with.
    int GetPreferredHeight(int preferredWidth) override;
    void ButtonClick(int buttonId) override;

    // The players' names, sorted without regard to case.
    void FillList(const std::vector<RefCountPtr<Profile>>& players);
    void ReplaceSelected(const UniString& name);
    // Removes the selected line and selects its neighbour (the next, or the previous for the last line);
    // returns the neighbour's text, or empty when none is left.
    UniString RemoveSelected();
    UniString GetSelectedText();
    void AddName(const UniString& name);

    DialogButton* createButton;
    DialogButton* deleteButton;
    ProfileMgr* mgr;
    DialogButton* renameButton;
};

} // namespace Lumo
