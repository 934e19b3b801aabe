/*
 * Builds the OK dialog that introduces a level's mode, challenge or relax, with a header and intro
 * text formed from the level's group name, followed by three medal rows of star and prize money.
 * The constructor sizes the dialog to 575 wide, then BuildText widens it to fit the header and
 * sets its height to the text plus the medal rows. Draw lets the base dialog draw the text, then
 * draws the rows below it. Update redoes BuildText after a language reload.
 */
#include "game/screens/ModeIntroDialog.h"

#include "game/data/GameApp.h"
#include "game/data/LevelRecord.h"
#include "game/model/GameGlobals.h"
#include "game/model/GameIds.h"
#include "game/model/GameStrings.h"
#include "game/model/ResourceIds.h"
#include "graphics/Font.h"
#include "graphics/Graphics.h"
#include "graphics/Image.h"

#include <algorithm>

namespace Mervale {

namespace {

// One medal row: its title string, its star image, the LevelRecord member holding its money, and a
// vertical shift.
struct MedalRow {
    int title;
    ResourceId star;
    int32_t LevelRecord::*money;
    // The silver star stands a little lower than its row.
    int extraOffset;
};

constexpr MedalRow kRows[3] = {
    {STR_MODE_GOLD, IMAGE_MODE_GOLDSTAR_ID, &LevelRecord::Medal_Gold, 0},
    {STR_MODE_SILVER, IMAGE_MODE_SILVERSTAR_ID, &LevelRecord::Medal_Silver, 8},
    {STR_MODE_BRONZE, IMAGE_MODE_BRONZESTAR_ID, &LevelRecord::Medal_Bronze, 0},
};

} // namespace

// The slot is kept in 0..7, so 9 becomes 7. The first Resize fixes 575 as the least width that
// BuildText can only widen.
ModeIntroDialog::ModeIntroDialog(LevelRecord* record, int levelSlot)
    : SimpleDialog(kDialogId, true, Lumo::UniString(), Lumo::UniString(), GetGameString(STR_OK), 3),
      levelRecord(record), slot(std::clamp(levelSlot, 0, 7)) {
    Resize(x, y, 575, height);
    GameApp* app = GetGameApp();
    profile = app != nullptr ? app->GetCurrentProfile() : nullptr;
    BuildText();
}

ModeIntroDialog::~ModeIntroDialog() = default;

void ModeIntroDialog::BuildText() {
    // Without a record the dialog shows the relax texts, with group index -1, and 0 money in every
    // row.
    challenge = levelRecord != nullptr && levelRecord->Mode == MODE_CHALLENGE;
    const Lumo::UniString name = GetLevelGroupName(levelRecord != nullptr ? levelRecord->NumberInStage - 1 : -1);
    header = FormatGameString(challenge ? STR_CHALLENGE_TITLE : STR_RELAX_TITLE, name);
    lines = FormatGameString(challenge ? STR_CHALLENGE_INTRO : STR_RELAX_INTRO, name);
    lines += GetGameString(challenge ? STR_CHALLENGE_MEDALS : STR_RELAX_MEDALS);
    EnsureFonts();
    const int headerWidth = headerFont != nullptr ? headerFont->StringWidth(header) : 0;
    // The width never shrinks: a header 420 wide gives 620, while a 300-wide one keeps 575.
    const int newWidth = std::max(width, headerWidth + 200);
    textHeight = GetPreferredHeight(newWidth);
    Resize(x, y, newWidth, textHeight + kMedalRowsHeight);
}

// The star column and the text column shift by half the bronze string's "coladj" value in opposite
// directions; with 0 and width 575 the stars centre on 222 and TextLeft is 167.
int ModeIntroDialog::StarCentreX() const {
    return width / 2 - GetGameStringInt(STR_MODE_BRONZE, "coladj", 0) / 2 - 65;
}

int ModeIntroDialog::TextLeft() const {
    return width / 2 + GetGameStringInt(STR_MODE_BRONZE, "coladj", 0) / 2 - 20 - 100;
}

void ModeIntroDialog::Draw(Lumo::Graphics* g) {
    // The base leaves the lines' font and colour set; the medal rows are written with them.
    SimpleDialog::Draw(g);
    const int starX = StarCentreX();
    const int t = TextLeft() + 100;
    // Trace with text height T: gold at T-80, silver at T-10 with its star at T-2, bronze at T+68,
    // because the silver row's shift also pushes the next row down.
    int rowY = textHeight - 80;
    for (const MedalRow& row : kRows) {
        if (Lumo::Image* star = FetchImageById(row.star))
            g->DrawImage(star, starX - star->GetWidth() / 2, rowY + row.extraOffset);
        const int money = levelRecord != nullptr ? levelRecord->*row.money : 0;
        Lumo::UniString text = GetGameString(row.title);
        text += Lumo::UniString("\n");
        text += FormatGameString(STR_MODE_MEDAL_MONEY, FormatMoney(money, true));
        // The row text is written only when a font is set.
        if (g->GetFont() != nullptr)
            g->WriteWordWrapped(Lumo::Rect(t - 100, rowY + 15, t + 100, 0), text, -1, 0);
        rowY += row.extraOffset + 70;
    }
}

void ModeIntroDialog::Update() {
    SimpleDialog::Update();
    // After a language reload the texts and the size are rebuilt.
    if (LocalizationReloaded) {
        BuildText();
        MarkDirty();
    }
}

} // namespace Mervale
