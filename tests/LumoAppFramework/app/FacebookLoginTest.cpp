/*
 * Tests the Facebook calls against a recording application, screen and platform. Without an
 * application id, login, post and logout fail at once: each posts one event to the application and
 * one message to the screen, and the platform is never asked. With an id set, each request marks
 * the state busy and is passed to the platform. The platform's result calls clear busy and update
 * the state, and the hooks record one event each for login, post and logout.
 */
#include "app/FacebookLogin.h"
#include "RecordingApp.h"
#include "platform/Platform.h"
#include <gtest/gtest.h>

using namespace Lumo;
using namespace TestSupport;
using Strings = std::vector<std::string>;

TEST(FacebookLogin, WithoutAnApplicationIdEveryRequestFailsAtOnce) {
    AppHarness h;
    RecordingApp& app = h.App();
    FacebookPostInfo post;

    FacebookLogin();
    EXPECT_FALSE(GetFacebookLoginState().busy);
    FacebookPost(post);
    FacebookLogout();
    EXPECT_EQ(app.mHooks, (Strings{"AppEvent(8)", "AppEvent(10)", "AppEvent(11)"}));
    EXPECT_EQ(h.Screen().Calls(), (Strings{"AppMessage(8)", "AppMessage(10)", "AppMessage(11)"}));
    // A recorded platform call naming Facebook would mean a request reached the platform despite
    // the missing id.
    for (const std::string& call : h.Platform().CallsSinceClear())
        EXPECT_EQ(call.find("Facebook"), std::string::npos) << call;
}

TEST(FacebookLogin, ResultsFromThePlatformUpdateTheStateAndPostEvents) {
    AppHarness h;
    RecordingApp& app = h.App();
    FacebookLoginState& state = GetFacebookLoginState();
    state.appId = UniString("1234");

    FacebookLogin();
    EXPECT_TRUE(state.busy) << "waiting for the platform";
    EXPECT_EQ(h.Platform().CallsSinceClear(), Strings{"FacebookLogin"});
    FacebookLoggedIn(UniString("token"), 3600);
    EXPECT_FALSE(state.busy);
    EXPECT_TRUE(FacebookIsLoggedIn());
    // The expiry handed to FacebookLoggedIn is kept as given, and each successful login adds one
    // to the count.
    EXPECT_EQ(state.expiry, 3600);
    EXPECT_EQ(state.loginCount, 1);

    FacebookPost(FacebookPostInfo());
    EXPECT_TRUE(state.busy);
    FacebookPostFinished(true);
    EXPECT_FALSE(state.busy);

    FacebookLogout();
    EXPECT_FALSE(FacebookIsLoggedIn()) << "logging out clears the state at once";
    FacebookLoggedOut();
    EXPECT_EQ(app.mHooks, (Strings{"AppEvent(7)", "AppEvent(9)", "AppEvent(11)"}));
    EXPECT_EQ(h.Platform().CallsSinceClear(), (Strings{"FacebookLogin", "FacebookPost", "FacebookLogout"}));
    // The login state is shared through GetFacebookLoginState, so the id is cleared for the tests
    // that follow.
    state.appId = UniString();
}
