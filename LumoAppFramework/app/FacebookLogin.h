// The social-network log-in: one process-wide state and the requests and results that pass between the game,
// the platform and the application events (7 logged in, 8 log-in failed, 9 / 10 post done or failed,
// 11 logged out). This platform supports none of the requests; without an application id they fail at once.
#pragma once

#include "base/UniString.h"
#include <cstdint>

namespace Lumo {

struct FacebookPostInfo;

struct FacebookLoginState {
    UniString appId;
    UniString token;
    int32_t expiry = 0;
    UniString firstName;
    int32_t loginCount = 0;
    bool busy = false;
};

// The one log-in state of the process.
FacebookLoginState& GetFacebookLoginState();

bool FacebookIsLoggedIn();
void FacebookClearLogin();
void FacebookLogin();
void FacebookLogout();
void FacebookPost(const FacebookPostInfo& post);

// Results, delivered by the platform on the main thread.
void FacebookLoggedIn(const UniString& token, int32_t expiry);
void FacebookLoginFailed();
void FacebookPostFinished(bool success);
void FacebookLoggedOut();

} // namespace Lumo
