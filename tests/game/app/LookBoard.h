// A real board on the game's own data, for the application's tests: apart from them because the application
// still names the board's stand-in.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace Mervale {
class GameApp;
}

namespace GameTest {

// What the board showed after a level of the look was played by the clock.
struct LookPicture {
    int levelIndex = -1; // the level played, -1 when the look has no story level
    int seated = 0;      // customers at the counter when it was drawn
    int ticks = 0;       // board ticks played
    bool roomAndCounter = false;
    std::vector<uint32_t> pixels; // 800 x 600 ARGB
};

// Sets up the first expert level whose room is "room_" + look (every machine of the menu stands) on a new board
// of the application (its current player and catalogue), plays it by ticks of the application's update until two
// customers wait at the counter and a little more, and draws it. The random generators are seeded first, so the picture
// repeats.
LookPicture PlayLook(Mervale::GameApp& app, const std::string& look);

} // namespace GameTest
