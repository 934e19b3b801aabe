/*
 * Gives both seat delays their starting 300 and defines the board's destructor.
 */
#include "game/data/LevelBoard.h"

namespace Mervale {

int SeatDelayBase = 300;
int SeatDelayExtra = 300;

LevelBoard::~LevelBoard() = default;

} // namespace Mervale
