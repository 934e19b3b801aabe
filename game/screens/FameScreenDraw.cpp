// The hall of fame's drawing: background, sign, tab, the trophy page or the score list, and the info box.
#include "game/screens/FameScreen.h"

#include "base/Rect.h"
#include "game/data/TrophyMgr.h"
#include "game/model/DrawOps.h"
#include "game/model/GameGlobals.h"
#include "game/model/GameIds.h"
#include "game/model/GamePictures.h"
#include "game/model/GameStrings.h"
#include "game/model/ResourceIds.h"
#include "graphics/Font.h"
#include "graphics/Graphics.h"
#include "graphics/Image.h"
#include "graphics/MemoryImage.h"
#include "widget/ButtonWidget.h"

#include <algorithm>
#include <string>

namespace Mervale {

namespace {

// Colour of the score list's title and column headings and of the trophy page's label.
const Lumo::Color kTitleColor(0xAB, 0x4D, 0x0F);
// Colour of the bar drawn across the score list under the headings.
const Lumo::Color kBarColor(0xE9, 0xA2, 0x6C);
// Fill behind the starburst inside an earned trophy's frame.
const Lumo::Color kCellFill(0xFF, 0xED, 0xBD);
// Colour of an unearned trophy's description.
const Lumo::Color kUnearnedText(0xB1, 0x4C, 0x16, 255);

// Skips a picture that is not loaded, so the screen still draws without it.
void DrawIf(Lumo::Graphics* g, Lumo::Image* image, int x, int y) {
    if (image != nullptr)
        g->DrawImage(image, x, y);
}

// Starts the text half its width left of the centre: text 100 pixels wide centred on 400 starts at
// x 350.
void DrawCentred(Lumo::Graphics* g, const Lumo::UniString& text, int centre, int y) {
    g->DrawString(text, centre - g->StringWidth(text) / 2, y);
}

Lumo::UniString Number(int value) {
    return Lumo::UniString(std::to_string(value));
}

} // namespace

// Layers back to front: background, bright sign, dark words, tab, page or list, then the info box,
// which lies over everything else.
void FameScreen::Draw(Lumo::Graphics* g) {
    DrawIf(g, IMAGE_FAME_BACKGROUND, 0, 0);
    if (Lumo::Image* sign = IMAGE_FAME_HOF_BRIGHT) {
        // Centres the sign on x 408 unless the string table sets "x": a sign 300 wide starts at
        // 258.
        const int signX = GetGameStringInt(STR_FAME_SIGN, "x", 408 - sign->GetWidth() / 2);
        // Centres on y 58 but never above the top: a sign 140 high gives 58 - 70 = -12, clamped to
        // 0.
        const int signY = GetGameStringInt(STR_FAME_SIGN, "y", std::max(0, 58 - sign->GetHeight() / 2));
        g->DrawImage(sign, signX, signY);
    }
    // With LocalizeSwitch set, the dark words and their fixed places are skipped and only the
    // bright sign shows.
    if (!LocalizeSwitch) {
        Lumo::Image* const darkWords[3] = {IMAGE_FAME_HALL_DARK, IMAGE_FAME_OF_DARK, IMAGE_FAME_FAME_DARK};
        const Lumo::Point places[3] = {{184, 1}, {356, 1}, {423, 3}};
        for (int i = 0; i < 3; ++i) {
            // While a word's timer is on, its dark picture covers that word of the bright sign.
            if (motion.signTimers[i].flickerOn)
                DrawIf(g, darkWords[i], places[i].x, places[i].y);
        }
    }
    // The tab comes from the remembered state, so it survives leaving and reopening the screen.
    DrawTabImage(g, Kept().tab);
    if (Kept().tab == kTrophyTab)
        DrawTrophyPage(g);
    else
        DrawScoreList(g);
    DrawInfoBox(g);
}

void FameScreen::DrawTabImage(Lumo::Graphics* g, int tab) {
    // Tab pictures follow the trophy tab's id in Tab order: the challenge tab (2) uses
    // IMAGE_FAME_TAB_TROPHY_ID + 2.
    Lumo::Image* image = FetchImageById(ResourceId(IMAGE_FAME_TAB_TROPHY_ID + tab));
    if (image == nullptr)
        return;
    SetImageFlagBit16(image, false);
    SetImageFlagBit17(image, false);
    // Base position 38, 99, moved by the tab's own "tx" and "ty" values, 0 when absent.
    g->DrawImage(image, 38 + GetGameStringInt(STR_FAME_TABS + tab, "tx", 0),
                 99 + GetGameStringInt(STR_FAME_TABS + tab, "ty", 0));
}

void FameScreen::DrawScoreList(Lumo::Graphics* g) {
    g->SetColor(kBarColor);
    // The bar spans x 75 to 725; the stars end at 65 and start at 735, both centred on its middle
    // row, 246.
    g->FillRect(75, 245, 650, 3);
    if (Lumo::Image* star = IMAGE_STAR_SMALL) {
        g->DrawImage(star, 65 - star->GetWidth(), 246 - star->GetHeight() / 2);
        g->DrawImage(star, 735, 246 - star->GetHeight() / 2);
    }
    g->SetColor(kTitleColor);
    g->SetFont(FONT_TITLE_MEDIUM);
    if (!table.title.IsEmpty())
        DrawCentred(g, table.title, 400, table.titleY);
    // Headings sit on baseline 238, just above the bar, each centred on its column.
    for (int k = 0; k < kColumns; ++k)
        DrawCentred(g, table.headers[k], table.columnCentre[k], 238);

    g->SetFont(FONT_MEDIUM);
    Lumo::Font* font = g->GetFont();
    for (int row = 0; row < table.rowCount; ++row) {
        // Row 0 is at 271 plus the offset; with spacing 26 row 9 is at 505, with the challenge
        // tab's 19 it is at 442.
        const int rowY = 271 + table.listYOffset + row * table.rowSpacing;
        // The two-digit rank starts further left.
        g->DrawString(Lumo::UniString(std::to_string(row + 1) + ")"), table.columnLeft[0] - (row == 9 ? 35 : 25), rowY);
        for (int k = 0; k < kColumns; ++k) {
            // A copy, so that replacing characters leaves the stored cell untouched.
            Lumo::UniString cell = table.cells[row][k];
            if (font != nullptr)
                font->ReplaceMissingChars(cell, '?');
            // Negative alignment draws from the left x, zero centres, positive ends at the right
            // x.
            if (table.columnAlignment[k] < 0)
                g->DrawString(cell, table.columnLeft[k], rowY);
            else if (table.columnAlignment[k] == 0)
                DrawCentred(g, cell, table.columnCentre[k], rowY);
            else
                DrawStringRightAligned(*g, cell, table.columnRight[k], rowY);
            // Medals show only in the medal column, and only for values 0 to 2, which pick bronze,
            // silver or gold from consecutive ids: 1 gives the bronze id + 1.
            if (k == table.medalColumn && table.rowMedals[row] >= 0 && table.rowMedals[row] <= 2) {
                if (Lumo::Image* medal = FetchImageById(ResourceId(IMAGE_FAME_BRONZE_ID + table.rowMedals[row])))
                    g->DrawImage(medal, table.columnRight[k] + 30 - medal->GetWidth() / 2, rowY - 16);
            }
        }
        // The expert mark goes 10 pixels right of column 2's right edge, whatever the medal
        // column.
        if (table.expertMarks[row])
            g->DrawString(GetGameString(STR_FAME_EXPERT_MARK), table.columnRight[2] + 10, rowY);
    }
}

void FameScreen::DrawTrophyPage(Lumo::Graphics* g) {
    g->SetColor(kTitleColor);
    g->SetFont(FONT_LABEL);
    const int page = Kept().trophyPage;
    // Without a trophy manager the label counts one page.
    const Lumo::UniString pages = Number(services.trophies != nullptr ? services.trophies->GetPageCount() : 1);
    if (controls.previousPageButton != nullptr && controls.nextPageButton != nullptr) {
        const Lumo::UniString label = FormatGameString(STR_FAME_PAGE, Number(page + 1), pages);
        // Measured with a stand-in number, so that the label keeps its place while the pages turn.
        const Lumo::UniString measure = FormatGameString(STR_FAME_PAGE, Lumo::UniString(page >= 9 ? "12" : "2"), pages);
        const int left = controls.previousPageButton->x + controls.previousPageButton->width;
        // Centres the label in the gap between the buttons: previous ending at 300, next at 500,
        // label 60 wide gives x 370; the baseline is 12 above the previous button's bottom.
        g->DrawString(label, (left + controls.nextPageButton->x - g->StringWidth(measure)) / 2,
                      controls.previousPageButton->y + controls.previousPageButton->height - 12);
    }
    // Each cell is drawn at its hit area's position; slots without a button are not drawn.
    for (int i = 0; i < kSlots; ++i) {
        if (controls.trophyButtons[i] != nullptr)
            DrawTrophyCell(g, trophyRoom.trophySlots[i].Get(), controls.trophyButtons[i]->x,
                           controls.trophyButtons[i]->y, i);
    }
}

void FameScreen::DrawTrophyCell(Lumo::Graphics* g, TrophyInfo* trophy, int px, int py, int slot) {
    // Empty slots past the page's last trophy draw nothing.
    if (trophy == nullptr)
        return;
    const bool earned = IsShownEarned(*trophy, slot);
    if (earned && services.trophies != nullptr)
        services.trophies->EnsureTextImage(*trophy);
    // All sizes come from the frame, so without its picture the cell is not drawn.
    Lumo::Image* frame = earned ? IMAGE_FAME_TROPHY_BORDER_COMPLETE : IMAGE_FAME_TROPHIES_BORDER_INCOMPLETE;
    if (frame == nullptr)
        return;
    // Two pixels inside the frame: a 120 by 160 frame gives a 116 by 156 inner area.
    const Lumo::Rect inner(px + 2, py + 2, frame->GetWidth() - 4, frame->GetHeight() - 4);
    if (earned) {
        g->SetColor(kCellFill);
        g->FillRect(inner);
        if (Lumo::Image* burst = IMAGE_FAME_TROPHY_STARBURST) {
            // Clipped to the inner area so the starburst cannot spill past the frame; PopState
            // restores the clip.
            g->PushState();
            g->ClipRect(inner);
            const int bx = inner.x + (inner.width - burst->GetWidth()) / 2;
            const int by = inner.y + (inner.height - burst->GetHeight()) / 2;
            // Only 3D graphics turn the starburst, at 0.002 radians per tick: 500 ticks make one
            // radian.
            if (g->mIs3D)
                g->DrawImageRotated(burst, bx, by, motion.starburstTicks * 0.002);
            else
                g->DrawImage(burst, bx, by);
            g->PopState();
        }
    }
    // Drawn after the fill and starburst so the frame lies over their edges.
    g->DrawImage(frame, px, py);
    const int centre = px + frame->GetWidth() / 2;
    if (earned && trophy->picture != nullptr) {
        // The picture's cup stands on y + 105, its name below.
        Lumo::Image* picture = trophy->picture.get();
        // A picture 80 high starts at py + 25 so that it ends on py + 105.
        g->DrawImage(picture, centre - picture->GetWidth() / 2, py + 105 - trophy->pictureHeight);
    } else {
        // Without its picture a trophy shows its cup's outline.
        Lumo::Image* cup = trophy->cup >= 1 && trophy->cup <= 5
                               ? FetchImageById(ResourceId(IMAGE_FAME_TROPHY1_CUTOUT_ID - 1 + trophy->cup))
                               : nullptr;
        if (cup != nullptr)
            g->DrawImage(cup, centre - cup->GetWidth() / 2, py + 95 - cup->GetHeight());
    }
    if (!earned) {
        g->SetColor(kUnearnedText);
        g->SetFont(FONT_TINY);
        const int boxWidth = frame->GetWidth() - 16;
        const int textHeight = g->GetWordWrappedHeight(boxWidth, trophy->description, 14);
        // Short text starts at py + 99; text 56 or more high ends at py + 150, so 70 high starts
        // at py + 80.
        const int top = textHeight >= 56 ? py + 150 - textHeight : py + 99;
        // Wrapped 8 pixels inside each side of the frame, with 14-pixel lines.
        g->WriteWordWrapped(Lumo::Rect(px + 8, top, boxWidth, textHeight), trophy->description, 14, 0);
    }
}

void FameScreen::DrawInfoBox(Lumo::Graphics* g) {
    if (trophyRoom.infoText.IsEmpty())
        return;
    // A first pass on a separate Graphics with the same font gives the height the text needs
    // without drawing it.
    Lumo::Graphics measure;
    measure.SetFont(g->GetFont());
    const int needed = DrawTextBox(measure, trophyRoom.infoText, 50, 540, 600, 50, 0, 1);
    // Up to 59 the box stays at 540, 50 high; a taller one grows upward to end at 600, so 80
    // needed starts at 520.
    if (needed > 59)
        DrawTextBox(*g, trophyRoom.infoText, 50, 600 - needed, 600, needed, 0, 1);
    else
        DrawTextBox(*g, trophyRoom.infoText, 50, 540, 600, 50, 0, 1);
}

} // namespace Mervale
