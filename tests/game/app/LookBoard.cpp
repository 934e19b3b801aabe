/*
 * Picks one look's level from the application's parser, plays it on a new board through the global
 * application's frame updates, and draws the result into an 800 x 600 buffer. Seated counts
 * occupied counter places and decides when play stops. If the parser, player or global application
 * is missing, or no level matches, PlayLook returns a default LookPicture whose levelIndex is -1,
 * so callers check that first. The board joins the widget manager before StartLevel and leaves it
 * after drawing.
 */
#include "LookBoard.h"

#include "app/LumoAppBase.h"
#include "base/SystemServices.h"
#include "game/board/Board.h"
#include "game/board/Customer.h"
#include "game/data/GameApp.h"
#include "game/data/LevelParser.h"
#include "game/data/MervaleProfile.h"
#include "game/model/GameNames.h"
#include "graphics/Graphics.h"
#include "graphics/MemoryImage.h"
#include "widget/WidgetManager.h"

#include <cstdlib>
#include <memory>

using namespace Mervale;

namespace GameTest {

namespace {

int Seated(Board& board) {
    int seated = 0;
    for (CustomerSlot& place : board.counter.counterPlaces)
        seated += place.customer ? 1 : 0;
    return seated;
}

} // namespace

LookPicture PlayLook(GameApp& app, const std::string& look) {
    LookPicture shot;
    LevelParser* parser = app.GetLevelParser();
    MervaleProfile* player = app.GetCurrentProfile();
    if (parser == nullptr || player == nullptr || Lumo::gApp == nullptr)
        return shot;
    // The look's first expert level: played with every machine of the menu.
    for (size_t i = 0; i < parser->levels.size() && shot.levelIndex < 0; ++i) {
        const LevelRecord& level = parser->levels[i];
        // Expert means a story level with Stage 21 or above; the loop ends at the first match
        // because levelIndex stops being negative.
        if (level.Mode == MODE_STORY && level.Stage >= 21 && level.RoomImage == "room_" + look)
            shot.levelIndex = static_cast<int>(i);
    }
    if (shot.levelIndex < 0)
        return shot;
    player->activeCampaign = 1;
    // The same customers, bubbles and meters on every run.
    Lumo::SeedRandom(38);
    std::srand(38);
    player->selectedLevel = shot.levelIndex;
    auto board = std::make_unique<Board>(&app);
    Lumo::gApp->mWidgetManager->AddWidget(board.get());
    board->StartLevel();
    // The 6000-update cap ends levels whose customers never sit; ticks then shows how far play
    // got.
    while (Seated(*board) < 2 && shot.ticks < 6000) {
        Lumo::gApp->UpdateFrames();
        ++shot.ticks;
    }
    // The orders show and the belt fills.
    for (int i = 0; i < 300; ++i, ++shot.ticks)
        Lumo::gApp->UpdateFrames();
    shot.seated = Seated(*board);
    shot.roomAndCounter = RoomImage != nullptr && CounterImage != nullptr;
    Lumo::MemoryImage picture;
    picture.Create(800, 600);
    {
        Lumo::Graphics g(&picture);
        board->Draw(&g);
    }
    shot.pixels.assign(picture.GetBits(), picture.GetBits() + 800 * 600);
    // The board leaves the widget manager before the unique_ptr destroys it at return.
    Lumo::gApp->mWidgetManager->RemoveWidget(board.get());
    return shot;
}

} // namespace GameTest
