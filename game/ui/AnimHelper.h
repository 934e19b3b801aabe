// Ambient life for the game's screens: a cel animation of a picture that plays now and then with random pauses
// in between. A plain value object the screen owns, updates once per tick and asks whether to redraw.
#pragma once

#include <memory>
#include <string>

namespace Lumo {
class Graphics;
class Image;
class ImageAnimInfo;
} // namespace Lumo

namespace Mervale {

class AnimHelper {
public:
    AnimHelper();
    virtual ~AnimHelper();
    AnimHelper(const AnimHelper&) = delete;
    AnimHelper& operator=(const AnimHelper&) = delete;

    // The picture (a cel grid, not owned), its cel count and where its cels are drawn.
    void SetImage(Lumo::Image* image, int x, int y);
    // Call after SetImage. mode: "once" (cels in order), "pingpong" (forward and back), or a cell list
    // "cel[:hold],..." of 1-based cels (a cel of -1 shows nothing for its hold; a hold of 0 or none takes
    // ticksPerCell). A pause of pauseBase + RandomNext() mod pauseRange ticks (base alone for a range of 0)
    // begins at once; ticksPerCell above 0 replaces the default hold of 8.
    void SetAnimation(const std::string& mode, int pauseBase, int pauseRange, int ticksPerCell);
    // One tick; true when the cel shown changed.
    bool Update();
    // The cel shown at (x, y); nothing while no cel is shown.
    void Draw(Lumo::Graphics* g);

    // The cel shown now; -1 for nothing.
    int GetCell() const { return mCell; }
    int GetPause() const { return mPause; }

private:
    void DrawPause();
    // The frame when the picture has that cel, else -1 (nothing shown).
    int ShownCel(int frame) const;

    int mRunTick = 0;
    int mPause = 0;
    std::unique_ptr<Lumo::ImageAnimInfo> mAnimation;
    int mPauseBase = 0;
    int mPauseRange = 0;
    int mCell = -1;
    int mTicksPerCell = 8;
    Lumo::Image* mImage = nullptr;
    int mCelCount = 0;
    int mX = 0;
    int mY = 0;
};

} // namespace Mervale
