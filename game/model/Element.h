// The counted root of everything on the counter that is drawn in depth order: stations and items.
#pragma once

#include "base/RefCount.h"

namespace Mervale {

class Element : public Lumo::RefCount {
public:
    // Set by each class whenever it is positioned, from its y coordinate; constructors leave it alone.
    int drawOrder = 0;
};

} // namespace Mervale
