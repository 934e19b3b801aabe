// The dialog before a challenge or relax level: the mode's header and text with the restaurant's name, and three
// rows with the gold, silver and bronze medal and the money each needs on the level; one button starts it.
#pragma once

#include "game/model/GameIds.h"
#include "widget/SimpleDialog.h"

namespace Mervale {

class MervaleProfile;
struct LevelRecord;

class ModeIntroDialog : public Lumo::SimpleDialog {
public:
    static constexpr int kDialogId = DIALOG_MODE_INTRO;
    // The medal rows below the text.
    static constexpr int kMedalRowsHeight = 220;

    // The record is the level's (not owned); the slot is kept within 0-7.
    ModeIntroDialog(LevelRecord* record, int slot);
    ~ModeIntroDialog() override;

    // The header and text of the mode with the restaurant's name; the width grows for a long header.
    void BuildText();
    void Update() override;
    void Draw(Lumo::Graphics* g) override;

    // Where a medal row's star (its centre) and text rectangle stand at the dialog's width.
    int StarCentreX() const;
    int TextLeft() const;

    // Fields, in the order of the game's design.
    bool challenge = false;
    LevelRecord* levelRecord;
    int slot;
    // The preferred height of header, text and button, without the medal rows.
    int textHeight = 0;
    MervaleProfile* profile = nullptr;
};

} // namespace Mervale
