// The game's player list (dialog 0): the framework's list of players with rename, delete and create buttons,
// at least 500 pixels wide, with its player buttons directly above the footer buttons.
#pragma once

#include "widget/ProfileDialogs.h"

namespace Mervale {

class MyProfileUserDialog : public Lumo::ProfileUserDialog {
public:
    explicit MyProfileUserDialog(Lumo::ProfileMgr* profileMgr);

    void Resize(int newX, int newY, int newWidth, int newHeight) override;
};

} // namespace Mervale
