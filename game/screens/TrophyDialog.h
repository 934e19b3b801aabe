// The modal dialog that presents trophies: after a level the trophies the last test newly awarded (the first four)
// and a new money title; from the trophy room one chosen trophy. One OK button (the first); the share flow runs only
// when the social-network messages arrive.
#pragma once

#include "base/RefCount.h"
#include "widget/SimpleDialog.h"

#include "game/model/GameIds.h"
#include <vector>

namespace Mervale {

class TrophyInfo;
class TrophyMgr;

class TrophyDialog : public Lumo::SimpleDialog {
public:
    static constexpr int kDialogId = DIALOG_TROPHIES;

    // The new-award queue (trophyIndex -1) or the trophy with that definition index; money above 0 shows the money
    // title the campaign's table gives for it. debugMode -1 normally; 0-2 preview in cheat mode.
    TrophyDialog(int campaignIndex, int money, TrophyMgr* trophies, int debug, int trophyIndex);
    ~TrophyDialog() override;

    // The trophy list, what is shown, the width and (from a dry drawing) the height.
    void Setup();
    // The OK button anew from the current dialog skin.
    void CreateButtons();
    void Share();
    void MarkShared();

    void DetachFromManager(Lumo::WidgetManager* widgetManager) override;
    void Update() override;
    void Draw(Lumo::Graphics* g) override;
    void AppMessage(int type, Lumo::AppEventData& data) override;
    void Resize(int newX, int newY, int newWidth, int newHeight) override;
    void KeyChar(int character) override;
    void ButtonClick(int buttonId) override;

    int campaign;
    // The running y of the content is Dialog::contentBottom; after a dry drawing it gives the height.
    int debugMode;
    int page = 0;
    int pageCount = 1;
    bool showMoneyTitle = false;
    bool showTrophies = false;
    int margin = 60;
    Lumo::DialogButton* okButton = nullptr;
    int moneyAmount;
    int singleTrophyIndex;
    std::vector<Lumo::RefCountPtr<TrophyInfo>> trophies;
    TrophyMgr* trophyMgr;

private:
    void Separator(Lumo::Graphics& g);
    void DrawMoneySection(Lumo::Graphics& g);
    void DrawTrophySection(Lumo::Graphics& g);
    void CentreOnScreen();
};

} // namespace Mervale
