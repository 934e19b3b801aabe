/*
 * Shows the awards earned, either the queue of new awards or one chosen trophy, with an optional
 * money-title section above them, and lets the player share the trophy on the page shown. Setup
 * chooses the trophies and sections and then measures the dialog by drawing once into an
 * unattached Graphics. Draw and its two section helpers pass the layout along in the shared margin
 * and contentBottom fields, which Draw resets on every pass. CreateButtons adds the single OK
 * button, and Resize centres it near the bottom. Update repeats Setup, CreateButtons and
 * CentreOnScreen when the localization is reloaded. AppMessage carries a share through login,
 * posting and marking the trophy as shared.
 */
#include "game/screens/TrophyDialog.h"

#include "app/FacebookLogin.h"
#include "app/LumoAppBase.h"
#include "base/StringUtils.h"
#include "game/data/GameApp.h"
#include "game/data/MervaleProfile.h"
#include "game/data/TrophyMgr.h"
#include "game/model/GameGlobals.h"
#include "game/model/GameIds.h"
#include "game/model/GameStrings.h"
#include "game/model/ResourceIds.h"
#include "game/ui/SocialPost.h"
#include "graphics/Font.h"
#include "graphics/Graphics.h"
#include "graphics/MemoryImage.h"
#include "platform/Platform.h"
#include "widget/DialogSkin.h"
#include "widget/WidgetManager.h"

#include <algorithm>
#include <cctype>

namespace Mervale {

namespace {

const Lumo::Color kHeadingColor(0xAB4D0F);
const Lumo::Color kDescriptionColor(0xB14C16);
// The trophies of the new-award queue a cheat-mode preview shows.
const int kPreviewTrophies[] = {42, 43, 44, 45};
// Social-network messages.
constexpr int kLoggedIn = 7;
// kLoggedIn and kPostDone are compared with the message type in AppMessage, next to
// kSocialPostEvent.
constexpr int kPostDone = 9;

} // namespace

// A negative trophyIndex means the queue of new awards, under the congratulations header; any
// other value shows that single trophy under the trophy title. Setup sets width and height before
// CreateButtons adds the button.
TrophyDialog::TrophyDialog(int campaignIndex, int money, TrophyMgr* awards, int debug, int trophyIndex)
    : SimpleDialog(kDialogId, true, Lumo::UniString(), Lumo::UniString(), Lumo::UniString(), 0),
      campaign(campaignIndex), debugMode(debug), moneyAmount(money), singleTrophyIndex(trophyIndex), trophyMgr(awards) {
    header = GetGameString(trophyIndex < 0 ? STR_TROPHY_CONGRATULATIONS : STR_TROPHY_TITLE);
    Setup();
    CreateButtons();
}

TrophyDialog::~TrophyDialog() {
    RemoveAllWidgets(true, false);
}

// The list is rebuilt on every call. If the single trophy cannot be found, the list is empty and
// showTrophies stays false.
void TrophyDialog::Setup() {
    trophies.clear();
    if (trophyMgr != nullptr) {
        if (singleTrophyIndex < 0) {
            trophies = trophyMgr->GetNewAwards();
        } else if (TrophyInfo* one = trophyMgr->GetTrophy(singleTrophyIndex, true)) {
            trophies.emplace_back(one);
        }
    }
    showTrophies = !trophies.empty();
    showMoneyTitle = moneyAmount > 0;
    // In cheat mode, debugMode 0 shows only the money section, 1 shows only trophies and 2 shows
    // both; any other value keeps the flags computed above. Modes 1 and 2 replace the manager's
    // new-award queue with whichever preview trophies exist, sorting after each one is added.
    if (IsCheatMode() && trophyMgr != nullptr) {
        if (debugMode == 1 || debugMode == 2) {
            showTrophies = true;
            showMoneyTitle = debugMode == 2;
            auto& queue = trophyMgr->NewAwards();
            queue.clear();
            for (int index : kPreviewTrophies) {
                if (TrophyInfo* trophy = trophyMgr->GetTrophy(index)) {
                    queue.emplace_back(trophy);
                    trophyMgr->SortNewAwards();
                }
            }
            trophies = queue;
        } else if (debugMode == 0) {
            showMoneyTitle = true;
            showTrophies = false;
        }
    }
    // The dry Draw leaves the content's bottom in contentBottom. With no section shown it stays at
    // 110, so height is 110 + 60 + 42 = 212.
    width = showTrophies ? 720 : 600;
    Lumo::Graphics dry;
    Draw(&dry);
    height = contentBottom + 60 + 42;
}

// Without a skin, okButton stays null, there is no button, and Resize skips laying one out.
void TrophyDialog::CreateButtons() {
    RemoveAllWidgets(true, false);
    okButton = nullptr;
    Lumo::DialogSkin* dialogSkin = Lumo::CurrentDialogSkin();
    if (dialogSkin == nullptr)
        return;
    okButton = dialogSkin->CreateDialogButton(dialogSkin->buttonImage, Lumo::Dialog::kFirstButtonId, this);
    okButton->label = GetGameString(STR_TROPHY_OK);
    if (okButton->font == nullptr && dialogSkin->controlFont != nullptr)
        okButton->SetFont(dialogSkin->controlFont);
    AddWidget(okButton);
}

void TrophyDialog::DetachFromManager(Lumo::WidgetManager* widgetManager) {
    SimpleDialog::DetachFromManager(widgetManager);
}

void TrophyDialog::CentreOnScreen() {
    // Assumes an 800 by 600 screen: a 720 by 400 dialog lands at x 40, y 100.
    Resize((800 - width) / 2, (600 - height) / 2, width, height);
}

// Only a localization reload rebuilds the dialog. The skin, the strings, the measured size and the
// button all depend on it, so they are redone in that order.
void TrophyDialog::Update() {
    SimpleDialog::Update();
    if (!LocalizationReloaded)
        return;
    skin = Lumo::CurrentDialogSkin();
    Setup();
    CreateButtons();
    CentreOnScreen();
}

// Draws a one-pixel line between the margins, 600 wide when the width is 720 and the margin 60,
// then restores the caller's colour.
void TrophyDialog::Separator(Lumo::Graphics& g) {
    Lumo::Color previous = g.GetColor();
    g.SetColor(kHeadingColor);
    g.FillRect(margin, contentBottom, width - 2 * margin, 1);
    g.SetColor(previous);
}

void TrophyDialog::DrawMoneySection(Lumo::Graphics& g) {
    if (FONT_LABEL != nullptr) {
        g.SetFont(FONT_LABEL);
        contentBottom += FONT_LABEL->GetHeight();
    }
    WriteCentered(&g, contentBottom, GetGameString(STR_NEW_TITLE_HEADING));
    // row is the heading's baseline. The old and new titles go in a left column at row+30 and
    // row+55, and the money values in a right column 230 pixels from the right edge.
    int row = contentBottom;
    contentBottom = row + 55;
    int nextThreshold = 0;
    Lumo::UniString previousTitle;
    Lumo::UniString title = GetMoneyTitle(campaign, moneyAmount, &nextThreshold, &previousTitle, nullptr, nullptr);
    if (FONT_SMALL != nullptr)
        g.SetFont(FONT_SMALL);
    g.DrawString(FormatGameString(STR_OLD_TITLE, previousTitle), margin, row + 30);
    g.DrawString(FormatGameString(STR_NEW_TITLE, title), margin, row + 55);
    g.DrawString(FormatGameString(STR_TITLE_MONEY_EARNED, FormatMoney(moneyAmount, true)), width - 230, row + 30);
    // A next threshold of 0 or less means the top title has been reached.
    g.DrawString(nextThreshold > 0 ? FormatGameString(STR_NEXT_TITLE_AT, FormatMoney(nextThreshold, true))
                                   : GetGameString(STR_TOP_TITLE_REACHED),
                 width - 230, row + 55);
    contentBottom += 10;
    Separator(g);
}

void TrophyDialog::DrawTrophySection(Lumo::Graphics& g) {
    g.SetColor(kHeadingColor);
    if (FONT_LABEL != nullptr) {
        g.SetFont(FONT_LABEL);
        contentBottom += FONT_LABEL->GetHeight();
    }
    int heading = singleTrophyIndex >= 0 ? STR_EARNED_THIS_TROPHY
                  : trophies.size() == 1 ? STR_WON_A_TROPHY
                                         : STR_WON_TROPHIES;
    WriteCentered(&g, contentBottom, GetGameString(heading));
    contentBottom += 10;
    // At most four trophies are drawn. With width 720, three trophies get spacing 200 and centres
    // at 160, 360 and 560; four get spacing 160 and centres at 120, 280, 440 and 600.
    int shown = static_cast<int>(std::min<size_t>(trophies.size(), 4));
    int spacing = shown < 4 ? 200 : 160;
    int centre = width / 2 - spacing / 2 * (shown - 1);
    for (int i = 0; i < shown; ++i) {
        TrophyInfo& trophy = *trophies[static_cast<size_t>(i)];
        if (trophyMgr != nullptr)
            trophyMgr->EnsureTextImage(trophy);
        if (trophy.picture)
            g.DrawImage(trophy.picture.get(), centre - trophy.picture->GetWidth() / 2,
                        contentBottom - trophy.pictureHeight + 105);
        if (FONT_TINY != nullptr) {
            g.SetFont(FONT_TINY);
            g.SetColor(kDescriptionColor);
            g.WriteWordWrapped(Lumo::Rect(centre - 70, contentBottom + 150, 140, 100), trophy.description, 14, 0);
        }
        centre += spacing;
    }
    // A fixed 230-pixel block is left for the pictures and descriptions, whatever their actual
    // sizes.
    contentBottom += 230;
    g.SetColor(kHeadingColor);
    if (FONT_LABEL != nullptr)
        g.SetFont(FONT_LABEL);
    WriteCentered(&g, contentBottom, GetGameString(STR_SEE_TROPHIES_IN_FAME));
    contentBottom += 10;
    Separator(g);
}

void TrophyDialog::Draw(Lumo::Graphics* g) {
    SimpleDialog::Draw(g);
    // While the dialog is animating, only the frame is drawn and contentBottom keeps its previous
    // value.
    if (IsAnimating())
        return;
    g->SetColor(kHeadingColor);
    // Resetting these on every pass gives the dry pass in Setup and the real draws the same
    // layout.
    margin = 60;
    contentBottom = 110;
    Separator(*g);
    if (showMoneyTitle)
        DrawMoneySection(*g);
    if (showTrophies)
        DrawTrophySection(*g);
}

void TrophyDialog::Resize(int newX, int newY, int newWidth, int newHeight) {
    SimpleDialog::Resize(newX, newY, newWidth, newHeight);
    if (okButton == nullptr)
        return;
    int labelWidth = okButton->GetLabelWidth();
    // The button is at least 165 wide; a label 130 wide gives 180. It is centred horizontally and
    // placed above the bottom insets.
    int w = labelWidth >= 115 ? labelWidth + 50 : 165;
    int h = okButton->height > 0 ? okButton->height : buttonHeight;
    okButton->Resize((width - w) / 2, height - h - backgroundInsets.bottom - textInsets.bottom, w, h);
}

void TrophyDialog::KeyChar(int character) {
    if (!IsCheatMode()) {
        SimpleDialog::KeyChar(character);
        return;
    }
    int previousThreshold = 0;
    int nextThreshold = 0;
    // The 'e', 'm' and 'n' keys change only values that are read while drawing, so MarkDirty is
    // enough for them. The 'd' key changes the sections shown, so it needs Setup and re-centring.
    switch (std::tolower(character)) {
    case 'e':
        campaign = campaign == 0 ? 1 : 0;
        break;
    case 'd':
        debugMode = (debugMode + 1) % 3;
        // The % operator keeps the sign of a negative value: -2 gives (-1) % 3 = -1, which is then
        // reset to 0.
        if (debugMode < 0)
            debugMode = 0;
        Setup();
        CentreOnScreen();
        break;
    case 'm':
        GetMoneyTitle(campaign, moneyAmount, nullptr, nullptr, &previousThreshold, nullptr);
        moneyAmount = previousThreshold;
        break;
    case 'n':
        GetMoneyTitle(campaign, moneyAmount, &nextThreshold, nullptr, nullptr, nullptr);
        // Money moves to the next threshold only when that threshold is not negative.
        if (nextThreshold >= 0)
            moneyAmount = nextThreshold;
        break;
    default:
        SimpleDialog::KeyChar(character);
        return;
    }
    MarkDirty();
}

void TrophyDialog::ButtonClick(int buttonId) {
    Dialog::ButtonClick(buttonId);
}

void TrophyDialog::AppMessage(int type, Lumo::AppEventData& data) {
    // The base class handles the message first; then a login leads to posting, a social-post event
    // leads to Share, and a finished post leads to MarkShared.
    SimpleDialog::AppMessage(type, data);
    if (type == kLoggedIn)
        StartFacebookPost();
    else if (type == kSocialPostEvent)
        Share();
    else if (type == kPostDone)
        MarkShared();
}

void TrophyDialog::Share() {
    // The empty check has to come first, because clamping against a size of 0 would give an upper
    // bound below the lower one. page is clamped into the list: page 5 with three trophies shares
    // index 2.
    if (trophies.empty())
        return;
    TrophyInfo& trophy = *trophies[static_cast<size_t>(std::clamp(page, 0, static_cast<int>(trophies.size()) - 1))];
    if (!CheckOnlineAndClock())
        return;
    Lumo::FacebookLoginState& login = Lumo::GetFacebookLoginState();
    // With no first name, Share starts the login and stops; the kLoggedIn message that follows
    // leads to StartFacebookPost.
    if (login.firstName.IsEmpty()) {
        Lumo::FacebookLogin();
        return;
    }
    Lumo::FacebookPostInfo post;
    post.name = FormatGameString(STR_POST_TROPHY, login.firstName, GetDeviceName(), trophy.name, trophy.description);
    post.caption = Lumo::UniString();
    post.description = Lumo::UniString("Mervale");
    post.link = trophy.name;
    // The index is zero-padded to three digits, so trophy index 7 gives trophy007.png.
    post.picture = Lumo::UniString(Lumo::FormatStd("trophy%03d.png", trophy.index).c_str());
    Lumo::FacebookPost(post);
}

void TrophyDialog::MarkShared() {
    if (!trophies.empty()) {
        TrophyInfo& trophy = *trophies[static_cast<size_t>(std::clamp(page, 0, static_cast<int>(trophies.size()) - 1))];
        GameApp* game = GetGameApp();
        if (MervaleProfile* profile = game != nullptr ? game->GetCurrentProfile() : nullptr)
            profile->MarkTrophyShared(trophy.id);
    }
    // Runs even when the list is empty or no profile is found, so the dialog always receives
    // BUTTON_TROPHY_SHARED.
    ButtonClick(BUTTON_TROPHY_SHARED);
}

} // namespace Mervale
