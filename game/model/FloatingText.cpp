#include "model/FloatingText.h"

#include <algorithm>

namespace Mervale {

bool FloatingText::Update() {
    ++age;
    if (age <= 0)
        return true;
    x += dx;
    y += dy;
    return !(duration > 0 && age >= duration);
}

int FloatingText::GetAlpha() const {
    // A text without a duration never fades: it stays until the manager is cleared.
    if (duration > 0 && age > duration - 10)
        return (duration - age) * 255 / 10;
    return 255;
}

FloatingTextMgr::~FloatingTextMgr() = default;

void FloatingTextMgr::Update() {
    auto gone = std::remove_if(texts.begin(), texts.end(),
                               [](const Lumo::RefCountPtr<FloatingText>& text) { return !text->Update(); });
    texts.erase(gone, texts.end());
}

} // namespace Mervale
