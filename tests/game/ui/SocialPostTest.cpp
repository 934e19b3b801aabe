// Starting a social-network post: at once with a log-in token, else through the wait dialog, which closes itself
// and lets the post proceed once the token arrives.
#include "game/ui/SocialPost.h"

#include "../GameTestSupport.h"
#include "RecordingApp.h"
#include "app/FacebookLogin.h"
#include "game/model/GameStrings.h"
#include "widget/DialogSkin.h"
#include "widget/SimpleDialog.h"

#include <gtest/gtest.h>

using namespace Mervale;

namespace {

// The default skin with the game skin's habit of giving every dialog its width when it is made.
class WideSkin : public Lumo::DialogSkinDef {
public:
    void OnDialogCreated(Lumo::SimpleDialog* dialog) override { dialog->Resize(0, 0, 400, 0); }
};

int PostEvents(TestSupport::RecordingApp& app) {
    int count = 0;
    for (const std::string& hook : app.mHooks)
        count += hook == "AppEvent(10000)";
    return count;
}

TEST(SocialPostTest, WaitsForTheLogInThenLetsThePostProceed) {
    LoadGameStrings(GameTest::DataPath("strings/strings.xml"));
    TestSupport::AppHarness harness;
    TestSupport::RecordingApp& app = harness.App();
    Lumo::CurrentDialogSkin() = new WideSkin();
    Lumo::GetFacebookLoginState().token = Lumo::UniString();

    StartFacebookPost();
    EXPECT_EQ(PostEvents(app), 0);
    auto* wait = dynamic_cast<FacebookWaitDialog*>(app.GetDialog(FacebookWaitDialog::kDialogId));
    ASSERT_NE(wait, nullptr);
    EXPECT_EQ(wait->y, 100);
    EXPECT_EQ(wait->x, (800 - 400) / 2);
    EXPECT_EQ(wait->height, wait->GetPreferredHeight(400));
    EXPECT_EQ(wait->header, GetGameString(1227));
    EXPECT_EQ(wait->lines, GetGameString(1228));
    EXPECT_TRUE(wait->IsModal());
    wait->Update();
    EXPECT_NE(app.GetDialog(FacebookWaitDialog::kDialogId), nullptr) << "no token yet";

    Lumo::GetFacebookLoginState().token = Lumo::UniString("token");
    wait->Update();
    EXPECT_EQ(app.GetDialog(FacebookWaitDialog::kDialogId), nullptr);
    EXPECT_EQ(PostEvents(app), 1);

    // Logged in already: the post proceeds at once.
    StartFacebookPost();
    EXPECT_EQ(app.GetDialog(FacebookWaitDialog::kDialogId), nullptr);
    EXPECT_EQ(PostEvents(app), 2);
    Lumo::GetFacebookLoginState().token = Lumo::UniString();
    Lumo::ReleaseDialogSkin();
}

} // namespace
