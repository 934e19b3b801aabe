// MainMenu: the social-network button and the tell-a-friend mail. This edition has no social-network features, so
// the social button is built but never shown; the tell-a-friend button is hidden by the desktop layout.
#include "app/FacebookLogin.h"
#include "app/LumoAppBase.h"
#include "base/Localizer.h"
#include "base/StringUtils.h"
#include "base/XMLElement.h"
#include "game/data/GameApp.h"
#include "game/model/GameAnalytics.h"
#include "game/model/GameGlobals.h"
#include "game/model/GameIds.h"
#include "game/model/GameStrings.h"
#include "game/model/ResourceIds.h"
#include "game/screens/MainMenu.h"
#include "game/ui/SocialPost.h"
#include "graphics/Image.h"
#include "platform/Platform.h"
#include "widget/Dialog.h"
#include "widget/DialogSkin.h"
#include "widget/SimpleDialog.h"

namespace Mervale {

namespace {

// The edition switch of the social-network features.
constexpr bool kSocialNetworkEnabled = false;
// Application events of the social-network layer.
constexpr int kLoggedIn = 7;
constexpr int kLoginFailed = 8;
constexpr int kLoggedOut = 11;

} // namespace

void MainMenu::CreateSocialButton() {
    Lumo::DialogSkin* skin = Lumo::CurrentDialogSkin().Get();
    if (skin != nullptr) {
        socialButton = skin->CreateImageButton(kSocial, this, IMAGE_FACEBOOK_LOGIN, Lumo::UniString(), nullptr);
    } else {
        socialButton = new Lumo::DialogButton(IMAGE_FACEBOOK_LOGIN, kSocial, this);
    }
    if (Lumo::Image* picture = IMAGE_FACEBOOK_LOGIN) {
        socialButton->normalRect = picture->GetCelRect(0);
        socialButton->overRect = picture->GetCelRect(0);
        socialButton->downRect = picture->GetCelRect(1);
        socialButton->Resize(0, 0, picture->GetCelWidth(), picture->GetCelHeight());
    }
    socialButton->justification = -1;
    socialButton->labelOffsetX = 55;
    socialButton->labelOffsetY = -4;
    socialButton->downOffsetX = 0;
    socialButton->downOffsetY = 0;
}

void MainMenu::UpdateSocialButtons() {
    // Without the edition's social-network features the button stays hidden whatever the log-in state.
    if (!kSocialNetworkEnabled) {
        socialButton->SetVisible(false);
        MarkDirty();
        return;
    }
}

void MainMenu::OnSocialButton() {
    if (Lumo::FacebookIsLoggedIn()) {
        Lumo::FacebookLogout();
        UpdateSocialButtons();
    } else if (CheckOnlineAndClock()) {
        Lumo::FacebookLogin();
    }
    MarkDirty();
}

void MainMenu::AppMessage(int type, Lumo::AppEventData& data) {
    Widget::AppMessage(type, data);
    if (type == kLoggedIn) {
        UpdateSocialButtons();
        if (Lumo::GetFacebookLoginState().loginCount == 1)
            StartFacebookPost();
    } else if (type == kLoginFailed || type == kLoggedOut) {
        UpdateSocialButtons();
    } else if (type == kSocialPostEvent) {
        PostInitialMessage();
    }
}

void MainMenu::PostInitialMessage() {
    Lumo::FacebookPostInfo post;
    post.name = FormatGameString(STR_POST_NOW_PLAYING, Lumo::GetFacebookLoginState().firstName, GetDeviceName());
    // The edition has no link and no picture of its own for the first post.
    Lumo::FacebookPost(post);
}

void MainMenu::OpenTellAFriend() {
    if (Lumo::gApp == nullptr)
        return;
    Lumo::Dialog* dialog = Lumo::gApp->DoDialog(DIALOG_TELL_A_FRIEND, true, GetGameString(STR_TELL_A_FRIEND),
                                                GetGameString(STR_TELL_A_FRIEND_TEXT), Lumo::UniString(), 2);
    if (dialog == nullptr)
        return;
    if (dialog->firstButton != nullptr)
        dialog->firstButton->label = GetGameString(STR_TELL_A_FRIEND);
    // Its bottom stands 60 pixels below the top of the tell-a-friend button.
    dialog->Resize(dialog->x, tellAFriendButton->y - dialog->height + 60, dialog->width, dialog->height);
    dialog->listener = this;
}

Lumo::UniString MainMenu::BuildTellAFriendBody() {
    Lumo::UniStringMap defines;
    defines[Lumo::UniString("name")] = Lumo::UniString("Mervale");
    // The edition's link address is empty.
    defines[Lumo::UniString("link")] = Lumo::SubstituteArgs(Lumo::UniString("<a href=\"%s1\">"), Lumo::UniString());
    defines[Lumo::UniString("/link")] = Lumo::UniString("</a>");
    defines[Lumo::UniString("device")] = GetDeviceName();
    Lumo::UniString body("<html><body>");
    body += Lumo::SubstituteDefines(GetGameString(STR_TELL_A_FRIEND_MAIL), defines);
    body += Lumo::UniString("</body></html>");
    return body;
}

void MainMenu::PostTellAFriend() {
    const int maxLevel = app != nullptr ? app->GetMaxLevelReached() : 0;
    LogAnalyticsEvent("", "MainMenu", "TellAFriend", Lumo::FormatStd("MaxLevel %03d", maxLevel), 0);
    Lumo::ComposeEmail(Lumo::UniString("Mervale"), BuildTellAFriendBody());
}

} // namespace Mervale
