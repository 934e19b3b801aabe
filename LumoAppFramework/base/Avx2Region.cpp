#include "base/Avx2Region.h"

namespace Lumo {

bool gWideLanes = true;

} // namespace Lumo
