#include "game/data/TutorialMgr2.h"

namespace Mervale {

TutorialMgr2::~TutorialMgr2() = default;

} // namespace Mervale
