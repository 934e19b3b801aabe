/*
 * Introduces one customer type in a dialog. A table maps each type to four string ids. BuildLayout
 * clamps the type, loads those strings and the type's picture, and sets the width from the
 * picture's cel. It then runs Draw into a throwaway Graphics to measure the content and sets the
 * final height from that. Draw both paints and records contentHeight and pictureTop. Update
 * rebuilds after a language reload, and the cheat keys rebuild for another type; both re-centre
 * the dialog about x 400.
 */
#include "game/screens/CustomerIntroDialog.h"

#include "game/model/GameGlobals.h"
#include "game/model/GameIds.h"
#include "game/model/GameLanguage.h"
#include "game/model/GameStrings.h"
#include "game/model/ResourceIds.h"
#include "graphics/Font.h"
#include "graphics/Graphics.h"
#include "graphics/Image.h"

#include <algorithm>
#include <cctype>

namespace Mervale {

namespace {

// One row per customer type: the name, the description, and the two details drawn after the likes
// and patience captions.
struct CustomerTexts {
    int name;
    int description;
    int firstDetail;
    int secondDetail;
};

// By customer type 0-14; the pictures are the images 218 + type.
constexpr CustomerTexts kTexts[CustomerIntroDialog::kLastType + 1] = {
    {STR_CUSTOMER_REGULAR, STR_CUSTOMER_REGULAR_TEXT, STR_CUSTOMER_REGULAR_LIKES, STR_PATIENCE_VERY_PATIENT},
    {STR_CUSTOMER_BUSINESSWOMAN, STR_CUSTOMER_BUSINESSWOMAN_TEXT, STR_CUSTOMER_BUSINESSWOMAN_LIKES,
     STR_PATIENCE_IMPATIENT},
    {STR_CUSTOMER_BUSINESSMAN, STR_CUSTOMER_BUSINESSMAN_TEXT, STR_CUSTOMER_BUSINESSMAN_LIKES,
     STR_PATIENCE_VERY_IMPATIENT},
    {STR_CUSTOMER_CLOWN, STR_CUSTOMER_CLOWN_TEXT, STR_CUSTOMER_CLOWN_LIKES, STR_PATIENCE_PATIENT},
    {STR_CUSTOMER_COWBOY, STR_CUSTOMER_COWBOY_TEXT, STR_CUSTOMER_COWBOY_LIKES, STR_PATIENCE_PATIENT},
    {STR_CUSTOMER_COWGIRL, STR_CUSTOMER_COWGIRL_TEXT, STR_CUSTOMER_COWGIRL_LIKES, STR_PATIENCE_PATIENT},
    {STR_CUSTOMER_HIPPIE, STR_CUSTOMER_HIPPIE_TEXT, STR_CUSTOMER_HIPPIE_LIKES, STR_PATIENCE_PATIENT},
    {STR_CUSTOMER_SURFER, STR_CUSTOMER_SURFER_TEXT, STR_CUSTOMER_SURFER_LIKES, STR_PATIENCE_VERY_PATIENT},
    {STR_CUSTOMER_PUNK, STR_CUSTOMER_PUNK_TEXT, STR_CUSTOMER_PUNK_LIKES, STR_PATIENCE_UNPREDICTABLE},
    {STR_CUSTOMER_SCHOOLGIRLS, STR_CUSTOMER_SCHOOLGIRLS_TEXT, STR_CUSTOMER_SCHOOLGIRLS_LIKES, STR_PATIENCE_IMPATIENT},
    {STR_CUSTOMER_MOM_AND_KID, STR_CUSTOMER_MOM_AND_KID_TEXT, STR_CUSTOMER_MOM_AND_KID_LIKES, STR_PATIENCE_IMPATIENT},
    {STR_CUSTOMER_SPORTS_FAN, STR_CUSTOMER_SPORTS_FAN_TEXT, STR_CUSTOMER_SPORTS_FAN_LIKES, STR_PATIENCE_PATIENT},
    {STR_CUSTOMER_SOFTBALL_PLAYER, STR_CUSTOMER_SOFTBALL_PLAYER_TEXT, STR_CUSTOMER_SOFTBALL_PLAYER_LIKES,
     STR_PATIENCE_PATIENT},
    {STR_CUSTOMER_SUMO_WRESTLER, STR_CUSTOMER_SUMO_WRESTLER_TEXT, STR_CUSTOMER_SUMO_WRESTLER_LIKES,
     STR_PATIENCE_PATIENT},
    {STR_CUSTOMER_ALIEN, STR_CUSTOMER_ALIEN_TEXT, STR_CUSTOMER_ALIEN_LIKES, STR_PATIENCE_PATIENT},
};

// The colour of every text in Draw, passed to Lumo::Color as one packed value.
constexpr uint32_t kTextColour = 0xAB4D0F;

} // namespace

CustomerIntroDialog::CustomerIntroDialog(int type)
    : SimpleDialog(kDialogId, true, GetGameString(STR_NEW_CUSTOMER), Lumo::UniString(),
                   GetGameString(STR_CUSTOMER_CONTINUE), 3) {
    BuildLayout(type);
}

CustomerIntroDialog::~CustomerIntroDialog() = default;

void CustomerIntroDialog::BuildLayout(int type) {
    type = std::clamp(type, 0, kLastType);
    requestedType = type;
    customerType = type;
    const CustomerTexts& texts = kTexts[type];
    name = GetGameString(texts.name);
    description = GetGameString(texts.description);
    firstDetail = GetGameString(texts.firstDetail);
    secondDetail = GetGameString(texts.secondDetail);
    // The image ids must run consecutively by type. A missing picture leaves an empty cel rect, so
    // the layout still works with a zero-sized picture.
    picture = FetchImageById(static_cast<ResourceId>(IMAGE_CUSTOMER_RED_ID + type));
    // The alien's picture shows it best in its fourth cel.
    const int cel = type == kLastType ? 3 : 0;
    celRect = picture != nullptr ? picture->GetCelRect(cel) : Lumo::Rect();
    // The width is set first because Draw wraps text to it: left is cw + 72, so the column is (cw
    // + 480) - (cw + 72) - 42 = 366 pixels for any picture.
    Resize(x, y, celRect.width + 480, height);
    // Draw into an unattached Graphics only to measure. It sets contentHeight, and the height
    // becomes contentHeight plus 100.
    Lumo::Graphics measure;
    Draw(&measure);
    Resize(x, y, width, contentHeight + 100);
}

void CustomerIntroDialog::Draw(Lumo::Graphics* g) {
    contentHeight = 0;
    SimpleDialog::Draw(g);
    const int cw = celRect.width;
    const int ch = celRect.height;
    const int left = cw + 72;
    const int columnWidth = width - left - 42;
    g->SetColor(Lumo::Color(kTextColour));
    const bool ownFonts = HasLanguageFontGroup();

    // Without the three fonts the texts are skipped, and y2 stays 166 for placing the picture.
    int y1 = 140 + 26;
    int y2 = y1;
    if (FONT_LABEL != nullptr && FONT_SMALL != nullptr && FONT_MEDIUM != nullptr) {
        g->SetFont(FONT_LABEL);
        g->DrawString(name, left + (columnWidth - FONT_LABEL->StringWidth(name)) / 2, 130);
        g->SetFont(FONT_SMALL);
        // The zero height leaves the wrap unbounded, and the returned height puts the first
        // caption 26 pixels below the description.
        const int h1 = g->WriteWordWrapped(Lumo::Rect(left, 140, columnWidth, 0), description, 14, -1);
        y1 = 140 + h1 + 26;
        g->SetFont(FONT_MEDIUM);
        const Lumo::UniString& caption1 = GetGameString(STR_CUSTOMER_LIKES);
        g->DrawString(caption1, left, y1);
        // The first detail starts 7 pixels after its caption and wraps in what remains of the
        // column.
        const int w = FONT_MEDIUM->StringWidth(caption1) + 7;
        g->SetFont(FONT_SMALL);
        // Raised so the detail's first line lines up with the caption. The lift differs by one
        // pixel when the language has its own font group.
        const int h2 = g->WriteWordWrapped(Lumo::Rect(left + w, y1 - (ownFonts ? 14 : 13), columnWidth - w, 0),
                                           firstDetail, 14, -1);
        y2 = y1 + h2 + 10;
        g->SetFont(FONT_MEDIUM);
        const Lumo::UniString& caption2 = GetGameString(STR_CUSTOMER_PATIENCE);
        g->DrawString(caption2, left, y2);
        const int captionWidth = FONT_MEDIUM->StringWidth(caption2);
        g->SetFont(FONT_SMALL);
        // The x equals left + captionWidth + 9, a 9-pixel gap after the patience caption.
        g->DrawString(secondDetail, cw + captionWidth + 81, ownFonts ? y2 : y2 + 1);
    }

    // The picture stands centred between the name and the second caption, never above y 120.
    pictureTop = std::max(120, 130 + (y2 - 130 - ch) / 2);
    g->SetColor(Lumo::Color(0xFFFFFFu));
    // A white backing is drawn under the picture, which is drawn 1 pixel lower. The frame reaches
    // 9 pixels beyond it on each side.
    g->FillRect(50, pictureTop, cw, ch);
    if (picture != nullptr)
        g->DrawImage(picture, 50, pictureTop + 1, celRect);
    if (IMAGE_DIALOG_INNER_WINDOW != nullptr)
        g->DrawImageBox(Lumo::Rect(41, pictureTop - 9, cw + 21, ch + 21), IMAGE_DIALOG_INNER_WINDOW);
    // The lowest used y is either the patience line or the frame's bottom, pictureTop + ch + 12.
    contentHeight = std::max(y2, pictureTop - 9 + ch + 21);
}

void CustomerIntroDialog::Update() {
    SimpleDialog::Update();
    if (LocalizationReloaded) {
        // The strings and fonts may have changed, so the type is rebuilt, and the new width is
        // re-centred about x 400.
        BuildLayout(customerType);
        Resize(400 - width / 2, y, width, height);
        MarkDirty();
    }
}

void CustomerIntroDialog::KeyChar(int character) {
    if (!IsCheatMode())
        return;
    // std::tolower is only given values in 0-255; larger characters pass through unchanged.
    const int c = character >= 0 && character < 256 ? std::tolower(character) : character;
    // '1'-'9' give types 0-8, '0' gives 9, and 'a'-'f' give 10-15, with 'f' clamped to 14. 'n' and
    // 'm' step from requestedType.
    if (c >= '1' && c <= '9')
        BuildLayout(c - '1');
    else if (c == '0')
        BuildLayout(9);
    else if (c >= 'a' && c <= 'f')
        BuildLayout(10 + c - 'a');
    else if (c == 'r')
        BuildLayout(customerType);
    else if (c == 'n')
        BuildLayout(std::clamp(requestedType + 1, 0, 15));
    else if (c == 'm')
        BuildLayout(std::clamp(requestedType - 1, 0, 15));
    // Runs for any key in cheat mode, even one that chose no type.
    Resize(400 - width / 2, y, width, height);
    MarkDirty();
}

} // namespace Mervale
