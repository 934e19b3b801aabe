/*
 * One process-wide social log-in state and the request and result functions around it. Log-in and
 * post requests mark the state busy, and log-in also clears the previous token. A request goes to
 * the platform only when an application id is configured and gApp exists; otherwise the matching
 * failure or log-out result is delivered at once. The log-in and post results clear busy, and
 * every result updates the state and posts an application event. The game therefore learns of each
 * outcome the same way whether or not the platform answered.
 */
#include "app/FacebookLogin.h"
#include "app/LumoAppBase.h"
#include "platform/Platform.h"

namespace Lumo {

namespace {

// Application event numbers of the log-in results.
constexpr int kEventLoggedIn = 7;
constexpr int kEventLoginFailed = 8;
constexpr int kEventPostSucceeded = 9;
constexpr int kEventPostFailed = 10;
constexpr int kEventLoggedOut = 11;

// Posts with empty data; PostAppEvent drops the event when no application exists.
void Post(int type) {
    AppEventData data;
    PostAppEvent(type, data);
}

// The platform is asked only when an application id is configured and an application exists to reach it.
Platform* RequestPlatform() {
    if (GetFacebookLoginState().appId.IsEmpty() || !gApp)
        return nullptr;
    return gApp->mPlatform;
}

} // namespace

FacebookLoginState& GetFacebookLoginState() {
    static FacebookLoginState state;
    return state;
}

bool FacebookIsLoggedIn() {
    // Logged in means a token is held; the expiry is not checked.
    return !GetFacebookLoginState().token.IsEmpty();
}

void FacebookClearLogin() {
    FacebookLoginState& state = GetFacebookLoginState();
    state.token = UniString();
    state.firstName = UniString();
    // appId, loginCount and busy are kept.
    state.expiry = 0;
}

void FacebookLogin() {
    // Busy is set before the request, so a failure delivered at once clears it again.
    GetFacebookLoginState().busy = true;
    // The old token is gone before asking, so a failed log-in leaves the user logged out.
    FacebookClearLogin();
    if (Platform* platform = RequestPlatform())
        platform->FacebookLogin();
    else
        FacebookLoginFailed();
}

void FacebookLogout() {
    FacebookClearLogin();
    if (Platform* platform = RequestPlatform())
        platform->FacebookLogout();
    else
        FacebookLoggedOut();
}

void FacebookPost(const FacebookPostInfo& post) {
    GetFacebookLoginState().busy = true;
    if (Platform* platform = RequestPlatform())
        platform->FacebookPost(post);
    else
        FacebookPostFinished(false);
}

void FacebookLoggedIn(const UniString& token, int32_t expiry) {
    FacebookLoginState& state = GetFacebookLoginState();
    state.busy = false;
    state.token = token;
    state.expiry = expiry;
    // Counts every successful log-in of the process; the first name is not set here.
    ++state.loginCount;
    Post(kEventLoggedIn);
}

void FacebookLoginFailed() {
    GetFacebookLoginState().busy = false;
    Post(kEventLoginFailed);
}

void FacebookPostFinished(bool success) {
    GetFacebookLoginState().busy = false;
    Post(success ? kEventPostSucceeded : kEventPostFailed);
}

void FacebookLoggedOut() {
    FacebookClearLogin();
    Post(kEventLoggedOut);
}

} // namespace Lumo
