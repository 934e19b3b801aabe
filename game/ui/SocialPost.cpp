/*
 * StartFacebookPost sends the social-post event at once when the log-in state holds a token;
 * otherwise it adds a FacebookWaitDialog. That dialog checks for the token on each Update and,
 * once the token appears, closes itself and sends the same event.
 */
#include "game/ui/SocialPost.h"

#include "game/model/GameIds.h"

#include "app/FacebookLogin.h"
#include "app/LumoAppBase.h"
#include "game/model/GameStrings.h"

namespace Mervale {

namespace {

void SendPostEvent() {
    Lumo::AppEventData data;
    // The event carries empty data, since its type alone tells the listeners to proceed.
    Lumo::PostAppEvent(kSocialPostEvent, data);
}

} // namespace

void StartFacebookPost() {
    if (!Lumo::GetFacebookLoginState().token.IsEmpty()) {
        SendPostEvent();
        return;
    }
    if (Lumo::gApp != nullptr)
        Lumo::gApp->AddDialog(new FacebookWaitDialog());
}

FacebookWaitDialog::FacebookWaitDialog()
    : SimpleDialog(kDialogId, true, GetGameString(STR_CONNECTING), GetGameString(STR_PLEASE_WAIT),
                   GetGameString(STR_CANCEL), 3) {
    // Without an application, the dialog centres against a width of 800.
    const int appWidth = Lumo::gApp != nullptr ? Lumo::gApp->mWidth : 800;
    Resize((appWidth - width) / 2, 100, width, GetPreferredHeight(width));
}

void FacebookWaitDialog::Update() {
    SimpleDialog::Update();
    // The base Update runs first, so the dialog keeps working while it waits.
    if (Lumo::GetFacebookLoginState().token.IsEmpty() || Lumo::gApp == nullptr)
        return;
    Lumo::gApp->KillDialog(this);
    SendPostEvent();
}

} // namespace Mervale
