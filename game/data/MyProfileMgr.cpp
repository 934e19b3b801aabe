/*
 * Sets up the game's profile manager, whose factory makes MervaleProfile. Its name dialog is
 * taller, limits names to a width in the label font and offers a default name to the first player.
 * Its user dialog comes from the game app when the app supplies one, otherwise from the framework.
 */
#include "game/data/MyProfileMgr.h"

#include "game/data/GameApp.h"
#include "game/data/MervaleProfile.h"
#include "game/model/GameIds.h"
#include "game/model/GameStrings.h"
#include "game/model/ResourceIds.h"
#include "widget/EditWidget.h"
#include "widget/ProfileDialogs.h"

namespace Mervale {

namespace {

constexpr int kNameDialogHeight = 260;
constexpr int kNameWidthLimit = 230;

} // namespace

Lumo::Profile* CreateMervaleProfile() {
    return new MervaleProfile();
}

MyProfileMgr::MyProfileMgr(Lumo::LumoAppBase* application, Lumo::ProfileFactory profileFactory)
    : ProfileMgr(application, profileFactory) {}

MyProfileMgr::~MyProfileMgr() = default;

int MyProfileMgr::GetDataVersion() {
    return 1;
}

void MyProfileMgr::SyncExtra(Lumo::DataSync&) {}

Lumo::ProfileNameDialog* MyProfileMgr::CreateNameDialog(bool rename) {
    auto* dialog = new Lumo::ProfileNameDialog(rename, nullptr);
    dialog->Resize(dialog->x, dialog->y, dialog->width, kNameDialogHeight);
    Lumo::EditWidget* field = dialog->nameField;
    field->AddWidthCheckFont(FONT_LABEL, kNameWidthLimit);
    field->insertUndrawable = true;
    // The default name is offered only when creating the first profile, never when renaming.
    if (!rename && GetProfileCount() == 0)
        field->SetText(GetGameString(STR_DEFAULT_PLAYER_NAME), true, true);
    return dialog;
}

Lumo::ProfileUserDialog* MyProfileMgr::CreateUserDialog() {
    // Falls back to the framework's dialog when there is no game app or the app returns null.
    if (GameApp* game = GetGameApp())
        if (Lumo::ProfileUserDialog* dialog = game->CreateProfileUserDialog(this))
            return dialog;
    return ProfileMgr::CreateUserDialog();
}

} // namespace Mervale
