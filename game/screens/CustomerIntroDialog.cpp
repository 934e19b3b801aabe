#include "game/screens/CustomerIntroDialog.h"

#include "game/model/GameGlobals.h"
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

struct CustomerTexts {
    int name;
    int description;
    int firstDetail;
    int secondDetail;
};

// By customer type 0-14; the pictures are the images 218 + type.
constexpr CustomerTexts kTexts[CustomerIntroDialog::kLastType + 1] = {
    {69, 70, 71, 37}, {45, 46, 47, 39}, {48, 49, 50, 40}, {51, 52, 53, 38}, {54, 55, 56, 38},
    {57, 58, 59, 38}, {60, 61, 62, 38}, {84, 85, 86, 37}, {66, 67, 68, 41}, {72, 73, 74, 39},
    {63, 64, 65, 39}, {78, 79, 80, 38}, {75, 76, 77, 38}, {81, 82, 83, 38}, {42, 43, 44, 38},
};

constexpr uint32_t kTextColour = 0xAB4D0F;

} // namespace

CustomerIntroDialog::CustomerIntroDialog(int type)
    : SimpleDialog(kDialogId, true, GetGameString(33), Lumo::UniString(), GetGameString(34),
                   Lumo::DIALOG_BUTTONS_FOOTER) {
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
    picture = FetchImageById(static_cast<ResourceId>(IMAGE_CUSTOMER_RED_ID + type));
    // The alien's picture shows it best in its fourth cel.
    const int cel = type == kLastType ? 3 : 0;
    celRect = picture != nullptr ? picture->GetCelRect(cel) : Lumo::Rect();
    Resize(x, y, celRect.width + 480, height);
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

    int y1 = 140 + 26;
    int y2 = y1;
    if (FONT_LABEL != nullptr && FONT_SMALL != nullptr && FONT_MEDIUM != nullptr) {
        g->SetFont(FONT_LABEL);
        g->DrawString(name, left + (columnWidth - FONT_LABEL->StringWidth(name)) / 2, 130);
        g->SetFont(FONT_SMALL);
        const int h1 = g->WriteWordWrapped(Lumo::Rect(left, 140, columnWidth, 0), description, 14, -1);
        y1 = 140 + h1 + 26;
        g->SetFont(FONT_MEDIUM);
        const Lumo::UniString& caption1 = GetGameString(35);
        g->DrawString(caption1, left, y1);
        const int w = FONT_MEDIUM->StringWidth(caption1) + 7;
        g->SetFont(FONT_SMALL);
        const int h2 = g->WriteWordWrapped(Lumo::Rect(left + w, y1 - (ownFonts ? 14 : 13), columnWidth - w, 0),
                                           firstDetail, 14, -1);
        y2 = y1 + h2 + 10;
        g->SetFont(FONT_MEDIUM);
        const Lumo::UniString& caption2 = GetGameString(36);
        g->DrawString(caption2, left, y2);
        const int captionWidth = FONT_MEDIUM->StringWidth(caption2);
        g->SetFont(FONT_SMALL);
        g->DrawString(secondDetail, cw + captionWidth + 81, ownFonts ? y2 : y2 + 1);
    }

    // The picture stands centred between the name and the second caption, never above y 120.
    pictureTop = std::max(120, 130 + (y2 - 130 - ch) / 2);
    g->SetColor(Lumo::Color(0xFFFFFFu));
    g->FillRect(50, pictureTop, cw, ch);
    if (picture != nullptr)
        g->DrawImage(picture, 50, pictureTop + 1, celRect);
    if (IMAGE_DIALOG_INNER_WINDOW != nullptr)
        g->DrawImageBox(Lumo::Rect(41, pictureTop - 9, cw + 21, ch + 21), IMAGE_DIALOG_INNER_WINDOW);
    contentHeight = std::max(y2, pictureTop - 9 + ch + 21);
}

void CustomerIntroDialog::Update() {
    SimpleDialog::Update();
    if (LocalizationReloaded) {
        BuildLayout(customerType);
        Resize(400 - width / 2, y, width, height);
        MarkDirty();
    }
}

void CustomerIntroDialog::KeyChar(int character) {
    if (!IsCheatMode())
        return;
    const int c = character >= 0 && character < 256 ? std::tolower(character) : character;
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
    Resize(400 - width / 2, y, width, height);
    MarkDirty();
}

} // namespace Mervale
