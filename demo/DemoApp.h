// The framework's demo program: an 800 x 600 window showing text in a bitmap font and a moving picture, drawn
// at 100 updates per second with the frame-rate overlay on. It counts the frames it presents.
#pragma once

#include "app/LumoAppBase.h"
#include "widget/Widget.h"
#include <cstdint>
#include <memory>

namespace LumoDemo {

// The one screen: a background, lines of text and the picture on a looping path.
class DemoScreen : public Lumo::Widget {
public:
    DemoScreen(Lumo::Font* font, Lumo::Image* picture);

    void Update() override;
    void Draw(Lumo::Graphics* g) override;

private:
    Lumo::Font* mFont;
    Lumo::Image* mPicture;
    int32_t mTicks = 0;
};

class DemoApp : public Lumo::LumoAppBase {
public:
    DemoApp();
    ~DemoApp() override;

    // Loads the fonts ("fonts/TestFont.txt", "fonts/OverlayFont.txt") and the picture ("images/burger.png") from the
    // data folder, puts the screen up and the frame-rate overlay on. Missing data ends the program with status 1.
    int InitHook() override;
    bool Redraw(bool force) override;

    int64_t FramesPresented() const { return mFramesPresented; }

private:
    std::unique_ptr<Lumo::Font> mFont;
    std::unique_ptr<Lumo::MemoryImage> mPicture;
    std::unique_ptr<DemoScreen> mScreen;
    int64_t mFramesPresented = 0;
};

} // namespace LumoDemo
