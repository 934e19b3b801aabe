// Board: the debug keys of cheat mode. They come with the level's progress; until then no key is one.
#include "game/board/Board.h"

namespace Mervale {

bool Board::DebugKeyChar(int) {
    return false;
}

} // namespace Mervale
