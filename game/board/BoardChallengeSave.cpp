// Board: the saved challenge ("challenge.sav"). Saving and restoring come with the level's progress; until then
// there is nothing to restore.
#include "game/board/Board.h"

namespace Mervale {

bool Board::LoadChallenge() {
    return false;
}

void Board::RestoreAfterLoad() {}

void Board::DeleteChallengeSave() {}

void DeletePendingChallengeSave(Board* board) {
    if (ChallengeSavePending && board != nullptr)
        board->DeleteChallengeSave();
}

} // namespace Mervale
