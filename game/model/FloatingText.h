// Short texts that float over the board (money gained or lost, notices) and fade out over their last 10
// ticks, and the list of them the board owns.
#pragma once

#include "base/RefCount.h"
#include "base/UniString.h"

#include <vector>

namespace Lumo {
class Graphics;
}

namespace Mervale {

class FloatingText : public Lumo::RefCount {
public:
    // One tick; false once its duration is over.
    bool Update();
    void Draw(Lumo::Graphics& g);
    // The alpha at the current age: 255, then falling over the last 10 ticks of the duration.
    int GetAlpha() const;

    // Packed 0xRRGGBB.
    int color = 0;
    // 0 or less: never removed.
    int duration = 0;
    // Resource id of the font.
    int font = 0;
    // 0: no shadow.
    int shadowColor = 0;
    Lumo::UniString text;
    // Ticks since shown; negative while delayed.
    int age = 0;
    // Measured when added to the manager.
    int width = 0;
    float scale = 1.0f;
    float dx = 0;
    float dy = 0;
    // The point the text is centred on.
    float x = 0;
    float y = 0;
};

class FloatingTextMgr {
public:
    virtual ~FloatingTextMgr();

    // Measures the text in its font and keeps it.
    void Add(FloatingText* text);
    void Update();
    void Draw(Lumo::Graphics& g);
    void Clear() { texts.clear(); }

    std::vector<Lumo::RefCountPtr<FloatingText>> texts;
};

} // namespace Mervale
