// The help dialog's text pages: blocks of word-wrapped text from the string table, each placed, sized, coloured
// and indented by its entry's named values, with small pictures of game objects and two fixed illustrations.
#include "game/screens/HelpDialog.h"

#include "app/LumoAppBase.h"
#include "base/LazyTransform.h"
#include "base/StringUtils.h"
#include "base/TextScanner.h"
#include "game/data/GameApp.h"
#include "game/data/MervaleProfile.h"
#include "game/model/CoordRecord.h"
#include "game/model/GameGlobals.h"
#include "game/model/GameIds.h"
#include "game/model/GameStrings.h"
#include "game/model/ResourceIds.h"
#include "game/model/ResourceLookups.h"
#include "graphics/Font.h"
#include "graphics/Graphics.h"
#include "graphics/Image.h"
#include "graphics/TextBlock.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace Mervale {

namespace {

// The first entry of each group (page) of the help text.
constexpr int kGroupFirstEntries[] = {STR_HELP_PAGE_COUNTER,   STR_HELP_PAGE_ORDERS, STR_HELP_PAGE_YOUR_COUNTER,
                                      STR_HELP_PAGE_POWER_UPS, STR_HELP_PAGE_MONEY,  STR_HELP_PAGE_MENU,
                                      STR_HELP_PAGE_MAIN_MENU};
constexpr int kGroupCount = int(sizeof(kGroupFirstEntries) / sizeof(kGroupFirstEntries[0]));
// Line heights by font index: fixed, not the fonts' own metrics.
constexpr int kLineHeights[] = {14, 15, 17};
// Indexed by each entry's "color" value, which LayOutRichText clamps to 0 or 1 before use.
const Lumo::Color kTextColors[] = {Lumo::Color(0xA7, 0x5B, 0x31), Lumo::Color(0x6F, 0x2E, 0x0A)};
// Used for the player's name in the menu picture and for the outline layer of the localized menu
// button labels.
const Lumo::Color kLabelColor(0xAB, 0x4D, 0x0F);

// The index must be 0 to 2; LayOutRichText clamps the entry's "font" value into that range before
// calling.
Lumo::Font* TextFont(int index) {
    Lumo::Font* const fonts[] = {FONT_SMALL, FONT_SMALL_PLUS, FONT_MEDIUM};
    return fonts[index];
}

// LayOutRichText stops before an entry for which this is true, so each page's text runs up to the
// next entry whose id is empty or begins with "Page" in any case.
bool IsPageStart(int entry) {
    const std::string& id = GetGameStringId(entry);
    return id.empty() || Lumo::StartsWithNoCase(id, "Page", 10000000);
}

// Images that were not loaded are skipped silently rather than drawn.
void DrawIf(Lumo::Graphics* g, Lumo::Image* image, int px, int py) {
    if (image != nullptr)
        g->DrawImage(image, px, py);
}

// The counter picture's food: item type and where its reference point stands.
struct CounterItem {
    // Added to IMAGE_BOTTOMBUN_ID to pick the image, and used as the index into ItemCoordTable for
    // the image's reference offsets.
    int type;
    int x;
    int y;
};
// Twelve items; two types appear more than once at different spots.
constexpr CounterItem kCounterItems[] = {
    {4, 67, 142},  {1, 117, 151}, {35, 171, 158}, {3, 226, 136},  {0, 271, 123}, {4, 339, 117},
    {6, 388, 134}, {1, 349, 154}, {2, 294, 167},  {35, 248, 203}, {7, 289, 218}, {9, 339, 230},
};

struct MenuButton {
    // Points to the global image pointer, so the image is read when the picture is drawn rather
    // than when the table is built.
    Lumo::Image** image;
    int x;
    int y;
    // String table entry drawn as the button's label when LocalizeSwitch is set.
    int stringId;
};

} // namespace

void HelpDialog::DrawPage(Lumo::Graphics* g, int, int page) {
    DrawTextPage(g, page);
}

// pageGroups maps a page to a group of kGroupFirstEntries; pages or groups out of range draw
// nothing. Groups 0 and 1 get their illustration first, so the text blocks are drawn over it.
void HelpDialog::DrawTextPage(Lumo::Graphics* g, int page) {
    if (page < 0 || page >= int(pageGroups.size()))
        return;
    const int group = pageGroups[size_t(page)];
    if (group < 0 || group >= kGroupCount)
        return;
    if (group == 0)
        DrawCounterPicture(g);
    else if (group == 1)
        DrawOrderBubblePicture(g);
    LayOutRichText(g, kGroupFirstEntries[group], page);
}

// Each entry from firstEntry is one text block. Its position can be absolute or relative to the
// previous block. For example, if the previous block was at y 40 and drew 30 pixels high, then
// y="+b8" puts this block at 78.
void HelpDialog::LayOutRichText(Lumo::Graphics* g, int firstEntry, int) {
    int prevX = 0;
    int prevY = 0;
    int prevHeight = 0;
    for (int entry = firstEntry;; ++entry) {
        const Lumo::UniString& text = GetGameString(entry);
        const int blockX = ReadPositionValue("x", entry, prevX, 10, 0);
        const int blockY = ReadPositionValue("y", entry, prevY, 0, prevHeight);
        // Default width: a block at x 10 or less is centred with equal margins (x 10 gives 480); a
        // block further right runs to x 490 (x 50 gives 440).
        const int blockWidth = GetStringInt(entry, "width", blockX <= 10 ? 500 - 2 * blockX : 490 - blockX);
        const int spacing = GetStringInt(entry, "spacing", 0);
        const int colorIndex = std::clamp(GetStringInt(entry, "color", 0), 0, 1);
        const int fontIndex = std::clamp(GetStringInt(entry, "font", 0), 0, 2);
        g->SetColor(kTextColors[colorIndex]);
        g->SetFont(TextFont(fontIndex));
        // Cleared before drawing, so when no font is set the next entry's "+b" offset adds no
        // height.
        prevHeight = 0;

        const std::string image = GetStringAttribute(entry, "image");
        // imgx and imgy may be given relative to the block with "+"; when they are absent the
        // image sits at 0, not at the block's position.
        if (!image.empty())
            DrawNamedImage(g, image, ReadPositionValue("imgx", entry, blockX, 0, 0),
                           ReadPositionValue("imgy", entry, blockY, 0, 0));
        // Height 0: the block's drawn height comes back from Draw and feeds the next entry's "+b"
        // offsets.
        Lumo::TextBlock block(Lumo::Rect(blockX, blockY, blockWidth, 0));
        ReadIntList(entry, "li", block.mLeftIndents);
        ReadIntList(entry, "ri", block.mRightIndents);
        // Uses the fixed height for the font plus the entry's extra spacing, so the same font can
        // be spaced differently per block.
        block.mLineHeight = kLineHeights[fontIndex] + spacing;
        block.mJustification = GetStringInt(entry, "justify", -1);
        block.mBlankLineHeight = GetStringInt(entry, "return", -1);
        if (g->GetFont() != nullptr)
            prevHeight = block.Draw(*g, text);

        // The last page ends with the help text's last entry, whatever follows it in the table.
        if (entry >= kLastTextEntry || IsPageStart(entry + 1))
            break;
        // Updated only after the stop test, so the next entry's "+" values are relative to this
        // block.
        prevX = blockX;
        prevY = blockY;
    }
}

// The value takes one of three forms: "+bN" gives base + extra + N, "+N" gives base + N, and
// anything else is absolute; an absent tag gives defaultValue. With base 40 and extra 30, "+b8"
// gives 78, "+5" gives 45 and "120" gives 120. A non-numeric tail reads as 0 through atoi.
int HelpDialog::ReadPositionValue(const char* tag, int entry, int base, int defaultValue, int extra) {
    const std::string value = GetStringAttribute(entry, tag);
    if (value.empty())
        return defaultValue;
    if (value.compare(0, 2, "+b") == 0)
        return base + extra + std::atoi(value.c_str() + 2);
    if (value[0] == '+')
        return base + std::atoi(value.c_str() + 1);
    return std::atoi(value.c_str());
}

// Appends to whatever the list already holds. "10,20,30" adds 10, 20 and 30; reading stops at the
// first character after a number that is not a comma. Returns false and leaves the list as it was
// when the tag is absent.
bool HelpDialog::ReadIntList(int entry, const char* tag, std::vector<int>& list) {
    const std::string value = GetStringAttribute(entry, tag);
    if (value.empty())
        return false;
    Lumo::TextScanner scanner(value);
    for (;;) {
        list.push_back(scanner.ReadInt(0));
        const size_t at = size_t(scanner.GetPosition());
        if (at >= value.size() || value[at] != ',')
            break;
        scanner.SkipDelimiter();
    }
    return true;
}

// Names match without regard to case; an unknown name draws nothing. "mainmenu" draws at its own
// fixed place and ignores px and py.
void HelpDialog::DrawNamedImage(Lumo::Graphics* g, const std::string& name, int px, int py) {
    const char* n = name.c_str();
    if (Lumo::CompareNoCase(n, "workstation") == 0) {
        DrawIf(g, IMAGE_CONVEYOR_WORKTABLE, px, py);
    } else if (Lumo::CompareNoCase(n, "assemblybot") == 0) {
        DrawIf(g, IMAGE_ASSEMBLYBOT_DORMANT, px, py);
    } else if (Lumo::CompareNoCase(n, "treattray") == 0) {
        DrawTreatTray(g, px, py);
    } else if (Lumo::CompareNoCase(n, "mainmenu") == 0) {
        DrawMenuPicture(g);
    } else {
        const std::pair<const char*, Lumo::Image*> powerUps[] = {{"pow_speed", IMAGE_POWERUP_SPEED},
                                                                 {"pow_happy", IMAGE_POWERUP_ALLHAPPY},
                                                                 {"pow_money", IMAGE_POWERUP_MONEY},
                                                                 {"pow_cookie", IMAGE_POWERUP_COOKIE}};
        for (const auto& [powerName, image] : powerUps) {
            if (Lumo::CompareNoCase(n, powerName) != 0)
                continue;
            // A new cel every 4 updates.
            if (image != nullptr && image->mRows > 0)
                g->DrawImageCel(image, px, py, (updateCount / 4) % image->mRows);
            return;
        }
    }
}

// A base, a plate 2 pixels to the right, and four treats in a two-by-two grid on the plate.
void HelpDialog::DrawTreatTray(Lumo::Graphics* g, int px, int py) {
    DrawIf(g, IMAGE_SNACKTRAY_BASE, px, py);
    DrawIf(g, IMAGE_SNACKTRAY_PLATE, px + 2, py);
    for (const auto& [dx, dy] : {std::pair{17, 1}, std::pair{47, 1}, std::pair{17, 9}, std::pair{47, 9}})
        DrawIf(g, IMAGE_TREAT, px + dx, py + dy);
}

void HelpDialog::DrawCounterPicture(Lumo::Graphics* g) {
    // The two robots are drawn at 70% about the origin; the scale is popped before the food is
    // drawn with its own 75% transform.
    g->ScaleAbout(0.7f, 0.7f, 0, 0);
    DrawIf(g, IMAGE_ASSEMBLYROBOT_LEFT, -1, 0);
    DrawIf(g, IMAGE_ASSEMBLYROBOT_RIGHT, 226, 149);
    g->PopTransform();
    Lumo::LazyTransform scale;
    scale.Scale(0.75f, 0.75f);
    for (const CounterItem& item : kCounterItems) {
        Lumo::Image* image = FetchImageById(ResourceId(IMAGE_BOTTOMBUN_ID + item.type));
        // Without the coordinate table the reference offsets are unknown, so every item is
        // skipped.
        if (image == nullptr || ItemCoordTable == nullptr)
            continue;
        const CoordRecord& coords = ItemCoordTable[item.type];
        // The reference point is moved back by the type's offsets, then half the image size is
        // added, so the point passed is the image's centre at full size.
        g->DrawImageTransform(image, scale, float(item.x - coords.ox) + float(image->GetWidth()) / 2,
                              float(item.y - coords.oy) + float(image->GetHeight()) / 2);
    }
}

// Placed 2 pixels in from the page's left and bottom edges.
void HelpDialog::DrawOrderBubblePicture(Lumo::Graphics* g) {
    Lumo::Image* image = LoadHelpPicture(IMAGE_HELP_ORDERBUBBLE_ID);
    if (image != nullptr)
        g->DrawImage(image, 2, pageHeight - image->GetHeight() - 2);
}

// Saves the font and colour first and restores them at the end, so text blocks drawn after this
// picture keep their own settings.
void HelpDialog::DrawMenuPicture(Lumo::Graphics* g) {
    Lumo::Font* savedFont = g->GetFont();
    const Lumo::Color savedColor = g->GetColor();
    g->Translate(6, 35);
    DrawIf(g, LoadHelpPicture(IMAGE_HELP_MENU_ID), -1, 3);
    g->ScaleAbout(0.56f, 0.56f, 0, 0);
    g->Translate(-262, -135);
    DrawIf(g, IMAGE_MM_WELCOMEBACK, 310, 143);
    GameApp* app = GetGameApp();
    MervaleProfile* profile = app != nullptr ? app->GetCurrentProfile() : nullptr;
    if (profile != nullptr && FONT_LABEL != nullptr) {
        g->SetFont(FONT_LABEL);
        g->SetColor(kLabelColor);
        // The player's name is centred on x 412.
        g->DrawString(profile->name, 412 - g->StringWidth(profile->name) / 2, 204);
    }
    const MenuButton buttons[] = {{&IMAGE_MM_BUTTON_STORY, 323, 226, 262},
                                  {&IMAGE_MM_BUTTON_CHALLENGE, 285, 271, 263},
                                  {&IMAGE_MM_BUTTON_RELAX, 312, 316, 264},
                                  {&IMAGE_MM_BUTTON_EXPERT, 313, 362, 265},
                                  {&IMAGE_MM_BUTTON_HALLOFFAME, 297, 407, 266}};
    for (const MenuButton& button : buttons)
        DrawMenuButtonPicture(g, *button.image, button.x, button.y, button.stringId);
    // Undoes the scale, then both translations, in reverse order of their application at the
    // start.
    g->PopTransform();
    g->Translate(262, 135);
    g->Translate(-6, -35);
    g->SetFont(savedFont);
    g->SetColor(savedColor);
}

// Without LocalizeSwitch the image's first cel is drawn as the button. With it, the image is not
// drawn; the label from stringId is centred on x 410 whatever px is, with its baseline one ascent
// below py.
void HelpDialog::DrawMenuButtonPicture(Lumo::Graphics* g, Lumo::Image* image, int px, int py, int stringId) {
    if (!LocalizeSwitch) {
        if (image != nullptr)
            g->DrawImageCel(image, px, py, 0);
        return;
    }
    Lumo::Font* font = FONT_MAINMENU_BUTTON;
    if (font == nullptr)
        return;
    // This changes the shared button font itself, so the outline colour stays set after this call
    // returns.
    font->SetLayerColorAdd("Outline", kLabelColor);
    g->SetFont(font);
    g->SetColor(Lumo::Color(0xFE, 0xF9, 0xEF));
    const Lumo::UniString& text = GetGameString(stringId);
    g->DrawString(text, 410 - g->StringWidth(text) / 2, py + font->GetAscent());
}

} // namespace Mervale
