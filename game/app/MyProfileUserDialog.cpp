/*
 * Lays out the player-list dialog. The constructor right-justifies the list, sets its margins and
 * the space kept below it, and sizes the dialog. Resize runs the base layout first, then places
 * the rename and delete buttons one row above the footer buttons and the create button another row
 * higher, spanning both.
 */
#include "game/app/MyProfileUserDialog.h"

#include "game/model/GameGlobals.h"
#include "widget/ListWidget.h"

#include <algorithm>

namespace Mervale {

MyProfileUserDialog::MyProfileUserDialog(Lumo::ProfileMgr* profileMgr) : ProfileUserDialog(profileMgr) {
    list->justification = 1;
    extraListOffsets = Lumo::Insets(10, 10, -10, -10);
    reserveBelow = UseLargeDialogLayout() ? 210 : 170;
    // The width is at least 500 pixels.
    Resize(x, y, std::max(width, 500), UseLargeDialogLayout() ? 520 : 500);
}

void MyProfileUserDialog::Resize(int newX, int newY, int newWidth, int newHeight) {
    ListDialog::Resize(newX, newY, newWidth, newHeight);
    Lumo::DialogButton* left = GetLeftButton();
    Lumo::DialogButton* right = GetRightButton();
    // If any of these buttons does not exist yet, only the base layout is done.
    if (left == nullptr || right == nullptr || renameButton == nullptr)
        return;
    // The footer buttons lie in the manager's coordinates, the player buttons in the dialog's.
    const int leftX = left->x - x;
    // Footer positions are converted to the dialog's coordinates by subtracting the dialog's own x
    // and y.
    const int rowY = left->y - y - left->height;
    renameButton->Resize(leftX, rowY, left->width, left->height);
    deleteButton->Resize(right->x - x, rowY, left->width, left->height);
    createButton->Resize(leftX, rowY - left->height, right->x + right->width - left->x, left->height);
}

} // namespace Mervale
