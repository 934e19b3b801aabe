// EndLevelDialog: the celebration of a perfect level, and the sheet by mode in its pictured layout (pictures that
// carry their captions) and its text layout (captions from the string table over a blank sheet). Coordinates are
// the dialog's; "right at x" ends the text at x, "centred at x" starts it at x - width / 2.
#include "game/screens/EndLevelDialog.h"

#include "base/LazyTransform.h"
#include "game/data/LevelRecord.h"
#include "game/data/MervaleProfile.h"
#include "game/model/DrawOps.h"
#include "game/model/GameIds.h"
#include "game/model/GameStrings.h"
#include "game/model/ResourceIds.h"
#include "graphics/Graphics.h"
#include "graphics/Image.h"

#include <string>

namespace Mervale {

namespace {

const Lumo::Color kInk(0x2F, 0x2F, 0x2F);
const Lumo::Color kCheckNumber(0xD6, 0x4A, 0x47);
const Lumo::Color kMedalText(0x96, 0xA9, 0xCE);
const Lumo::Color kCaption(0x52, 0x73, 0xB5);
const Lumo::Color kFailedTitle(0xD2, 0x51, 0x4E);

// A null image draws nothing, so a resource that failed to load leaves a gap in the sheet and does
// not stop the rest of the drawing.
void DrawPicture(Lumo::Graphics* g, Lumo::Image* image, int x, int y) {
    if (image != nullptr)
        g->DrawImage(image, x, y);
}

// The picture centred across the sheet.
void DrawPictureCentred(Lumo::Graphics* g, Lumo::Image* image, int sheetWidth, int y) {
    // The x comes from integer halving. For example, a sheet 400 wide and a picture 121 wide give
    // x = (400 - 121) / 2 = 139.
    if (image != nullptr)
        g->DrawImage(image, (sheetWidth - image->GetWidth()) / 2, y);
}

// Font and colour are set again on every call because the graphics state is shared by all the
// helpers. A null font skips the text entirely.
void Write(Lumo::Graphics* g, Lumo::Font* font, const Lumo::Color& colour, const Lumo::UniString& text, int x, int y) {
    if (font == nullptr)
        return;
    g->SetFont(font);
    g->SetColor(colour);
    g->DrawString(text, x, y);
}

// The font is set before measuring so that StringWidth measures with this font, not the one left
// by the previous call. For example, centre 128 and width 60 start the text at 98.
void WriteCentred(Lumo::Graphics* g, Lumo::Font* font, const Lumo::Color& colour, const Lumo::UniString& text,
                  int centreX, int y) {
    if (font == nullptr)
        return;
    g->SetFont(font);
    Write(g, font, colour, text, centreX - g->StringWidth(text) / 2, y);
}

// Right alignment is left to DrawStringRightAligned. This helper only supplies the font and colour
// that call draws with.
void WriteRight(Lumo::Graphics* g, Lumo::Font* font, const Lumo::Color& colour, const Lumo::UniString& text, int right,
                int y) {
    if (font == nullptr)
        return;
    g->SetFont(font);
    g->SetColor(colour);
    DrawStringRightAligned(*g, text, right, y);
}

// A null font gives width 0, so callers that compare the width against a limit fall back to their
// narrow case. As a side effect the font stays set on g.
int TextWidth(Lumo::Graphics* g, Lumo::Font* font, const Lumo::UniString& text) {
    if (font == nullptr)
        return 0;
    g->SetFont(font);
    return g->StringWidth(text);
}

// The title sentence word-wrapped and centred in its box; a title of two lines moves up 12 pixels.
void WriteTitle(Lumo::Graphics* g, const Lumo::UniString& title, int x, int width) {
    // The title is skipped when FONT_SCRIPT is missing, just as the other helpers skip a null
    // font.
    if (FONT_SCRIPT == nullptr)
        return;
    g->SetFont(FONT_SCRIPT);
    g->SetColor(kInk);
    // The height is measured with the same line height of 19 that the drawing uses. One line stays
    // below 30 and starts at 104; two lines give 38 or more and start at 92.
    const int top = g->GetWordWrappedHeight(width, title, 19) >= 30 ? 92 : 104;
    g->WriteWordWrapped(Lumo::Rect(x, top, width, 0), title, 19, 0);
}

} // namespace

// The celebration replaces the whole sheet while it lasts. Relax and challenge choose their own
// layout inside their methods, while story chooses between its two layouts here.
void EndLevelDialog::Draw(Lumo::Graphics* g) {
    if (celebration > 0) {
        DrawCelebration(g);
        return;
    }
    if (mode == MODE_RELAX)
        DrawRelaxResults(g);
    else if (mode == MODE_CHALLENGE)
        DrawChallengeResults(g);
    else if (textLayout)
        DrawStoryResultsText(g);
    else
        DrawStoryResults(g);
}

// celebration counts frames. The picture grows over frames 0 to 20, holds, then shrinks over 120
// to 140. For example, c = 10 gives scale 0.5 and c = 130 gives 0.5 again.
void EndLevelDialog::DrawCelebration(Lumo::Graphics* g) {
    const int c = celebration;
    g->PushState();
    // The translation cancels the dialog's own offset, so this drawing is placed in the parent's
    // coordinates. PopState at the end restores the offset for later drawing.
    g->Translate(-x, -y);
    if (IMAGE_PERFECT != nullptr) {
        float scale = 1.0f;
        if (c < 20)
            scale = static_cast<float>(c) / 20.0f;
        else if (c > 120)
            scale = static_cast<float>(140 - c) / 20.0f;
        Lumo::LazyTransform transform;
        transform.Scale(scale, scale);
        g->DrawImageTransform(IMAGE_PERFECT, transform, 400.0f, 200.0f);
    }
    // The bonus text waits until the picture is full size. Its alpha is product / 20: it fades in
    // over frames 20 to 40 and out over 120 to 140.
    if (c >= 20 && FONT_TITLE != nullptr) {
        int product = 255 * 20;
        if (c < 40)
            product = 255 * (c - 20);
        else if (c > 120)
            product = 255 * (140 - c);
        // This test skips frames whose alpha would be 0, which happens at c = 20 and c = 140. For
        // example, c = 30 gives product 2550 and alpha 127.
        if (product >= 20) {
            const Lumo::UniString text = Lumo::UniString("+") + FormatMoney(results.perfectBonus, true);
            g->SetFont(FONT_TITLE);
            g->SetColor(Lumo::Color(255, 255, 255, product / 20));
            // Colorizing is on only for the bonus string and is switched off before the state is
            // popped.
            g->SetColorizeImages(true);
            g->DrawString(text, 400 - g->StringWidth(text) / 2, 320);
            g->SetColorizeImages(false);
        }
    }
    g->PopState();
}

void EndLevelDialog::DrawStars(Lumo::Graphics* g, int px, int py) {
    // A starsShown of -1 means the reveal is over and every star is shown; any other value is the
    // count revealed so far.
    const int n = starsShown == -1 ? stars : starsShown;
    if (n <= 0 || IMAGE_LD_STAR == nullptr)
        return;
    // Centred for the full count, so that revealed stars fill in from the left.
    const int left = px - (stars * 17) / 2;
    // For example, with stars = 3 and px = 109, left is 109 - 25 = 84 and the stars land at 84,
    // 101 and 118.
    for (int i = 0; i < n; ++i)
        g->DrawImage(IMAGE_LD_STAR, left + 17 * i, py);
}

void EndLevelDialog::DrawHeader(Lumo::Graphics* g) {
    WriteCentred(g, FONT_SCRIPT, kInk, nameText, 128, 89);
    // The date starts 3 pixels further left once it measures 50 or wider.
    Write(g, FONT_SCRIPT, kInk, dateText, TextWidth(g, FONT_SCRIPT, dateText) < 50 ? 265 : 262, 91);
    WriteCentred(g, FONT_CHECKNUM, kCheckNumber, roundText, 263, 133);
}

void EndLevelDialog::DrawHeaderText(Lumo::Graphics* g) {
    // These are the captions that the pictured sheet already has printed on it. Story reads
    // "level" and the other modes read "round".
    WriteCentred(g, FONT_TIMES_SMALL, kCaption, GetGameString(STR_RESULTS_DATE), 320, 72);
    WriteCentred(g, FONT_TIMES_SMALL, kCaption, GetGameString(STR_RESULTS_NAME), 150, 72);
    WriteCentred(g, FONT_TIMES_SMALL, kCaption,
                 GetGameString(mode == MODE_STORY ? STR_RESULTS_LEVEL : STR_RESULTS_ROUND), 300, 110);
    WriteCentred(g, FONT_TIMES_MEDIUM, kCaption, GetGameString(STR_RESULTS_THANK_YOU), 184, 453);
    WriteCentred(g, FONT_SCRIPT, kInk, nameText, 149, 90);
    Write(g, FONT_SCRIPT, kInk, dateText, TextWidth(g, FONT_SCRIPT, dateText) <= 50 ? 301 : 298, 91);
    WriteCentred(g, FONT_CHECKNUM, kCheckNumber, roundText, 299, 133);
}

void EndLevelDialog::DrawStoryResults(Lumo::Graphics* g) {
    DrawPicture(g, IMAGE_LD_STORY_BACKGROUND, 0, 0);
    DrawPictureCentred(g, won ? IMAGE_LD_COMPLETE : IMAGE_LD_FAILED, width, 20);
    DrawHeader(g);
    WriteTitle(g, titleText, 20, 192);
    // Index i of both arrays is revealed[i]: base, tips, bonus, total. A line is drawn only once
    // it has been revealed.
    const Lumo::UniString* shown[] = {&baseText, &tipsText, &bonusText, &totalText};
    const int lineY[] = {166, 190, 214, 259};
    for (int i = 0; i < 4; ++i) {
        if (revealed[i])
            WriteRight(g, FONT_SCRIPT, kInk, *shown[i], 290, lineY[i]);
    }
    // The goal line sits apart from the four money lines. Its face picture shows whether the level
    // was won.
    if (revealed[LINE_GOAL]) {
        WriteRight(g, FONT_SCRIPT, kInk, goalText, 165, 282);
        DrawPicture(g, won ? IMAGE_LD_SMILEY : IMAGE_LD_FROWNY, 172, 264);
    }
    WriteCentred(g, FONT_SCRIPT, kInk, servedText, 260, 382);
    DrawStars(g, 109, 336);
}

void EndLevelDialog::DrawStoryResultsText(Lumo::Graphics* g) {
    DrawPicture(g, IMAGE_LD_BLANK_BACKGROUND, 0, 0);
    WriteCentred(g, FONT_TIMES_BIG, won ? kCaption : kFailedTitle,
                 GetGameString(won ? STR_LEVEL_COMPLETE : STR_LEVEL_FAILED), 183, 40);
    DrawHeaderText(g);
    WriteTitle(g, titleText, 10, 240);
    const int lineY[] = {166, 190, 214, 259};
    const int lineCaptions[] = {STR_RESULTS_ORDERS, STR_RESULTS_TIPS, STR_RESULTS_BONUS, STR_RESULTS_TOTAL};
    // The captions are drawn every frame, before any value is revealed, so only the numbers appear
    // one by one.
    for (int i = 0; i < 4; ++i)
        Write(g, FONT_SCRIPT, kInk, GetGameString(lineCaptions[i]), 40, lineY[i]);
    DrawPicture(g, IMAGE_LD_LINE_PLUS, 245, 220);
    const Lumo::UniString* shown[] = {&baseText, &tipsText, &bonusText, &totalText};
    for (int i = 0; i < 4; ++i) {
        if (revealed[i])
            WriteRight(g, FONT_SCRIPT, kInk, *shown[i], 330, lineY[i]);
    }
    int captionX = 55;
    const Lumo::UniString goalCaption = GetGameString(STR_RESULTS_GOAL);
    if (revealed[LINE_GOAL]) {
        WriteRight(g, FONT_SCRIPT, kInk, goalText, 184, 282);
        DrawPicture(g, won ? IMAGE_LD_SMILEY : IMAGE_LD_FROWNY, 188, 264);
        // The caption moves left when the goal would touch it.
        const int goalLeft = 184 - TextWidth(g, FONT_SCRIPT, goalText);
        const int shifted = goalLeft - 6 - TextWidth(g, FONT_SCRIPT, goalCaption);
        if (shifted < 55)
            captionX = shifted;
    }
    Write(g, FONT_SCRIPT, kInk, goalCaption, captionX, 282);
    WriteCentred(g, FONT_SCRIPT, kInk, servedText, 296, 382);
    DrawStars(g, 119, 336);
    WriteCentred(g, FONT_SCRIPT, kInk, GetGameString(STR_RESULTS_SERVICE), 123, 324);
    DrawPicture(g, IMAGE_LD_LINE_LONG, 54, 332);
    WriteCentred(g, FONT_TIMES_SMALL, kCaption, GetGameString(STR_RESULTS_CUSTOMERS), 105, 382);
}

// GetMedal yields the medal reached for the money. Values 0 to 2 are named on the first line, and
// values -1 to 1 also get a line for the next medal.
void EndLevelDialog::DrawMedalLine(Lumo::Graphics* g, int centreX) {
    if (results.level == nullptr)
        return;
    const int medal = results.level->GetMedal(results.money);
    bool above = false;
    if (medal >= 0 && medal <= 2) {
        // Gold (2) has no next line, so it takes the lower row 128 on its own. The others sit at
        // 114, with the next-medal line under them at 132.
        WriteCentred(g, FONT_SMALL, kMedalText, FormatGameString(STR_RESULTS_MEDAL, GetMedalName(medal)), centreX,
                     medal == 2 ? 128 : 114);
        above = true;
    }
    if (medal >= -1 && medal <= 1) {
        // The threshold is the one for the medal above the current one. For example, medal -1
        // shows the Medal_Bronze value at 128, and medal 0 shows the Medal_Silver value at 132.
        const int next = medal + 1;
        const int threshold = next == 0   ? results.level->Medal_Bronze
                              : next == 1 ? results.level->Medal_Silver
                                          : results.level->Medal_Gold;
        WriteCentred(g, FONT_SMALL, kMedalText,
                     FormatGameString(STR_RESULTS_NEXT_MEDAL_AT, GetMedalName(next), FormatMoney(threshold, true)),
                     centreX, above ? 132 : 128);
    }
}

void EndLevelDialog::DrawPanelNumbers(Lumo::Graphics* g, int right) {
    // In relax with a profile, the customer count comes from the profile's slot, not from results.
    const int customers =
        mode == MODE_RELAX && profile ? profile->GetRelaxCustomersServed(results.relaxSlot) : results.customersServed;
    const int roundCustomers = results.roundCustomersServed;
    const int money = results.money;
    const int roundMoney = results.roundMoney;
    // The "before" row is derived as total minus this round. For example, 50 customers with 12
    // this round give 38, 12 and 50.
    const int customerValues[] = {customers - roundCustomers, roundCustomers, customers};
    const int rows[] = {190, 212, 236};
    for (int i = 0; i < 3; ++i)
        WriteRight(g, FONT_SCRIPT, kInk, Lumo::UniString(std::to_string(customerValues[i])), right, rows[i]);
    const Lumo::UniString moneyTexts[] = {FormatMoney(money - roundMoney, true), FormatMoney(roundMoney, true),
                                          FormatMoney(money, true)};
    // If the "before" or the total money is wider than 110 pixels, the whole money column ends at
    // 299 instead of the given right edge.
    const bool wide = TextWidth(g, FONT_SCRIPT, moneyTexts[2]) > 110 || TextWidth(g, FONT_SCRIPT, moneyTexts[0]) > 110;
    const int moneyRight = wide ? 299 : right;
    const int moneyRows[] = {282, 304, 326};
    for (int i = 0; i < 3; ++i)
        WriteRight(g, FONT_SCRIPT, kInk, moneyTexts[i], moneyRight, moneyRows[i]);
}

// The medal star is drawn only when GetMedal returns a medal from 0 to 2.
void EndLevelDialog::DrawMedalStar(Lumo::Graphics* g) {
    // Only for a relax session or a lost challenge; in relax only for a medal first reached in this session.
    if (results.level == nullptr || (mode != MODE_RELAX && won))
        return;
    const int medal = results.level->GetMedal(results.money);
    if (medal < 0 || medal > 2)
        return;
    if (mode == MODE_RELAX) {
        const int threshold = medal == 0   ? results.level->Medal_Bronze
                              : medal == 1 ? results.level->Medal_Silver
                                           : results.level->Medal_Gold;
        // The money held before the session, results.money - results.roundMoney, is compared with
        // the threshold. For example, bronze at 1000, money 1500 and 600 this round give 900
        // before, so the star is drawn.
        if (results.money - results.roundMoney >= threshold)
            return;
    }
    // The star ids are consecutive from bronze, so medal 0, 1 and 2 pick bronze, silver and gold.
    // The drops put them at y 300, 298 and 295.
    Lumo::Image* star = FetchImageById(IMAGE_MODE_BRONZESTAR_ID + medal);
    const int drop[] = {5, 3, 0};
    DrawPictureCentred(g, star, width, 295 + drop[medal]);
}

// This is the pictured sheet shared by relax and challenge, with the numbers ending at x 290.
void EndLevelDialog::DrawCounterPanel(Lumo::Graphics* g) {
    DrawPicture(g, IMAGE_LD_CHALLENGE_BACKGROUND, 0, 0);
    DrawPictureCentred(g, won ? IMAGE_LD_ROUND_COMPLETE : IMAGE_LD_CHALLENGE_OVER, width, 20);
    DrawHeader(g);
    DrawMedalLine(g, 105);
    DrawPanelNumbers(g, 290);
    DrawMedalStar(g);
}

void EndLevelDialog::DrawCounterPanelText(Lumo::Graphics* g) {
    DrawPicture(g, IMAGE_LD_BLANK_BACKGROUND, 0, 0);
    // Unlike the story title, this title stays in kCaption whether the round was won or lost.
    WriteCentred(g, FONT_TIMES_BIG, kCaption, GetGameString(won ? STR_ROUND_COMPLETE : STR_CHALLENGE_OVER), 183, 40);
    DrawHeaderText(g);
    DrawMedalLine(g, 135);
    // Each caption has its own position; the indented rows repeat the same "before", "this round"
    // and "total" ids under both headings.
    const struct {
        int id;
        int x, y;
    } captions[] = {{STR_RESULTS_CUSTOMERS, 40, 166},  {STR_RESULTS_BEFORE, 60, 190}, {STR_RESULTS_THIS_ROUND, 60, 214},
                    {STR_RESULTS_TOTAL, 60, 236},      {STR_RESULTS_MONEY, 40, 256},  {STR_RESULTS_BEFORE, 60, 282},
                    {STR_RESULTS_THIS_ROUND, 60, 304}, {STR_RESULTS_TOTAL, 60, 326}};
    for (const auto& c : captions)
        Write(g, FONT_SCRIPT, kInk, GetGameString(c.id), c.x, c.y);
    DrawPicture(g, IMAGE_LD_LINE_LONG, 35, 168);
    DrawPicture(g, IMAGE_LD_LINE_PLUS, 240, 207);
    DrawPicture(g, IMAGE_LD_LINE_LONG, 35, 258);
    DrawPicture(g, IMAGE_LD_LINE_PLUS, 240, 297);
    // The numbers end at x 326 here, or at 299 when the money is too wide.
    DrawPanelNumbers(g, 326);
    DrawMedalStar(g);
}

void EndLevelDialog::DrawChallengeResults(Lumo::Graphics* g) {
    // The text layout writes the service caption itself, which the pictured layout gets from
    // IMAGE_LD_AVERAGE_SERVICE. The stars therefore sit 20 pixels further right.
    if (textLayout) {
        DrawCounterPanelText(g);
        WriteCentred(g, FONT_TIMES_SMALL, kCaption, GetGameString(STR_RESULTS_SERVICE), 108, 382);
        DrawStars(g, 274, 369);
    } else {
        DrawCounterPanel(g);
        DrawPicture(g, IMAGE_LD_AVERAGE_SERVICE, 42, 371);
        DrawStars(g, 254, 369);
    }
}

void EndLevelDialog::DrawRelaxResults(Lumo::Graphics* g) {
    if (textLayout) {
        DrawCounterPanelText(g);
        WriteCentred(g, FONT_TIMES_SMALL, kCaption, GetGameString(STR_RESULTS_TIME_PLAYED), 108, 382);
    } else {
        DrawCounterPanel(g);
        DrawPicture(g, IMAGE_LD_TOTAL_TIME, 60, 370);
    }
    // The play time is written last, over either layout, ending at x 300.
    WriteRight(g, FONT_SCRIPT, kInk, playTimeText, 300, 383);
}

} // namespace Mervale
