#include "game/app/StandIns.h"

#include "game/model/ResourceIds.h"
#include "graphics/Font.h"
#include "graphics/Graphics.h"

namespace Mervale {
namespace StandIns {

NamedScreen::NamedScreen(const std::string& screenName) : name(screenName) {}

void NamedScreen::Draw(Lumo::Graphics* g) {
    g->SetColor(Lumo::Color(0x30, 0x20, 0x40));
    g->FillRect(0, 0, width, height);
    Lumo::Font* font = FONT_TITLE != nullptr ? FONT_TITLE : FONT_MEDIUM;
    // With neither font loaded, the screen shows only the fill.
    if (font == nullptr)
        return;
    g->SetFont(font);
    g->SetColor(Lumo::Color(0xFF, 0xFF, 0xFF));
    WriteCentered(g, height / 2, Lumo::UniString(name));
}

ResultsMessage::ResultsMessage(bool won)
    : SimpleDialog(kDialogId, true, Lumo::UniString(won ? "Level won" : "Level lost"), Lumo::UniString(),
                   Lumo::UniString("Ok"), 3) {
    // The message is 500 pixels wide at y 40, as tall as its text needs at that width.
    Resize(0, 40, 500, GetPreferredHeight(500));
}

} // namespace StandIns
} // namespace Mervale
