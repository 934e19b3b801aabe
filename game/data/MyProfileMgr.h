// The game's player manager: the framework's list of players whose every player is a MervaleProfile, with the
// game's name dialog (a name fits 230 pixels of the label font; the very first player is offered a name) and the
// game's player list, which the application builds.
#pragma once

#include "widget/ProfileMgr.h"

namespace Mervale {

// The factory the game gives its manager: a new MervaleProfile with a count of 0.
Lumo::Profile* CreateMervaleProfile();

class MyProfileMgr : public Lumo::ProfileMgr {
public:
    explicit MyProfileMgr(Lumo::LumoAppBase* app, Lumo::ProfileFactory profileFactory = CreateMervaleProfile);
    ~MyProfileMgr() override;

    // 1: the players file carries no game data of its own.
    int GetDataVersion() override;
    void SyncExtra(Lumo::DataSync& sync) override;
    // The framework's name dialog, 260 pixels high, whose name may not grow wider than 230 pixels in the label
    // font and takes characters that font cannot draw. The new-player dialog of the first player ever starts
    // with the suggested name (STR_DEFAULT_PLAYER_NAME) selected, so that typing replaces it.
    Lumo::ProfileNameDialog* CreateNameDialog(bool rename) override;
    // The game's player list as the application builds it (GameApp::CreateProfileUserDialog); the framework's
    // own while no application offers one.
    Lumo::ProfileUserDialog* CreateUserDialog() override;
};

} // namespace Mervale
