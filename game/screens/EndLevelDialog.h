// The results sheet (DIALOG_END_OF_LEVEL, modal) over the board when a story level, a challenge round or a relax
// session ends, styled as a restaurant check: the player's name, the date and a four-digit round number, then by mode
// the money line by line, the customers served, the medal reached, the stars and the play time, and one button. A story
// level served perfectly first shows a short celebration; in story mode the lines and stars appear one after another
// with their tones. Its button reports to the board (the host), which decides what follows. One class in two files:
//   EndLevelDialog.cpp      results, layout, the counting, the celebration's clock, the cheat keys
//   EndLevelDialogDraw.cpp  the celebration and the sheet in its pictured and its text layout
#pragma once

#include "base/RefCount.h"
#include "base/UniString.h"
#include "game/data/LevelResults.h"
#include "game/model/GameIds.h"
#include "widget/SimpleDialog.h"

namespace Lumo {
class Image;
} // namespace Lumo

namespace Mervale {

class MervaleProfile;

class EndLevelDialog : public Lumo::SimpleDialog {
public:
    static constexpr int kDialogId = DIALOG_END_OF_LEVEL;

    // won: the story level was won (challenge and relax decide for themselves). The host listens to the button.
    EndLevelDialog(const LevelResults& results, bool won, LevelEndHost* host);
    ~EndLevelDialog() override;

    // Builds the sheet for the results, places it centred at y 40 and slides it in, registers it with the
    // application and gives it the focus.
    static EndLevelDialog* Open(const LevelResults& results, bool won, LevelEndHost* host);

    void Update() override;
    void Draw(Lumo::Graphics* g) override;
    // The button stands centred 403 pixels below the top.
    void Resize(int newX, int newY, int newWidth, int newHeight) override;
    // The cheat keys.
    void KeyChar(int character) override;
    // The sheet's own height: its background's.
    int GetPreferredHeight(int preferredWidth) override;

    // Every text, the stars, the background and the button for the mode; initial starts the counting and the
    // celebration, a rebuild after a language change keeps the stars shown.
    void BuildResults(bool initial);
    // One tick of the counting once the slide is over.
    void StepCounting();
    // Shows the next hidden line with its tone; false when every line is shown.
    bool RevealNextLine();
    void RevealNextStar();
    // The money title sentence from the cheat keys' amount.
    void RebuildDebugTitle();

    void DrawCelebration(Lumo::Graphics* g);
    void DrawStoryResults(Lumo::Graphics* g);
    void DrawStoryResultsText(Lumo::Graphics* g);
    void DrawChallengeResults(Lumo::Graphics* g);
    void DrawRelaxResults(Lumo::Graphics* g);
    void DrawCounterPanel(Lumo::Graphics* g);
    void DrawCounterPanelText(Lumo::Graphics* g);
    void DrawPanelNumbers(Lumo::Graphics* g, int right);
    void DrawMedalStar(Lumo::Graphics* g);
    void DrawHeader(Lumo::Graphics* g);
    void DrawHeaderText(Lumo::Graphics* g);
    void DrawMedalLine(Lumo::Graphics* g, int centreX);
    void DrawStars(Lumo::Graphics* g, int px, int py);

    // The lines of the story sheet, in the order they are revealed.
    enum Line { LINE_BASE, LINE_TIPS, LINE_BONUS, LINE_TOTAL, LINE_GOAL, LINE_COUNT };

    LevelResults results;
    LevelEndHost* host;
    Lumo::UniString bonusText;
    int buttonWidth = 100;
    Lumo::UniString servedText;
    Lumo::UniString dateText;
    int countDown = 0;
    Lumo::UniString baseText;
    Lumo::UniString goalText;
    // 0 none; 1 to 140 while it runs.
    int celebration = 0;
    Lumo::UniString roundText;
    bool won;
    bool textLayout = false;
    int mode = 0;
    int stars = 0;
    // -1 all of them; otherwise how many are revealed.
    int starsShown = -1;
    Lumo::RefCountPtr<MervaleProfile> profile;
    Lumo::UniString titleText;
    Lumo::UniString nameText;
    bool revealed[LINE_COUNT] = {};
    Lumo::UniString tipsText;
    Lumo::UniString totalText;
    Lumo::UniString playTimeText;
    Lumo::Image* background = nullptr;
    Lumo::Image* buttonImage = nullptr;
};

// The cheat keys' money for browsing the titles (-1 until a key sets it; every sheet starts it over) and the
// title table they browse (-1 until first used).
extern int EndLevelDebugMoney;
extern int EndLevelDebugTitleTable;

} // namespace Mervale
