/*
 * Checks one application's lifetime: constructing it sets the global gApp to it, Init and Shutdown
 * set their flags, and destruction clears gApp.
 */
#include "LumoAppBase.h"
#include "TestPlatform.h"
#include <gtest/gtest.h>

using namespace Lumo;
using namespace TestSupport;

TEST(LumoAppStartup, ConstructInitShutdownDestroy) {
    TestEnvironment env;
    ManualClock clock;
    {
        LumoAppBase app;
        EXPECT_EQ(gApp, &app);
        app.Init();
        EXPECT_TRUE(app.mInitDone);
        app.Shutdown();
        EXPECT_TRUE(app.mShutdown);
    }
    EXPECT_EQ(gApp, nullptr);
}
