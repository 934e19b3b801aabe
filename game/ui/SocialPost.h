// Starting a post to the social network from any screen or dialog: at once when a log-in holds a token, else
// after a wait dialog (DIALOG_SOCIAL_WAIT) that closes itself once the token is there.
#pragma once

#include "game/model/GameIds.h"
#include "widget/SimpleDialog.h"

namespace Mervale {

// Application event that tells the screens waiting for a post that it may proceed.
constexpr int kSocialPostEvent = 10000;

// Sends event 10000 when logged in, else opens the wait dialog.
void StartFacebookPost();

class FacebookWaitDialog : public Lumo::SimpleDialog {
public:
    static constexpr int kDialogId = DIALOG_SOCIAL_WAIT;

    // Modal; header STR_CONNECTING, text STR_PLEASE_WAIT, one footer button labelled STR_CANCEL; centred at y 100.
    FacebookWaitDialog();
    // Once the log-in holds a token: closes itself and sends event 10000.
    void Update() override;
};

} // namespace Mervale
