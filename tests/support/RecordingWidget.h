// A widget for tests that writes down every input call it receives ("MouseDown(10,20,1)", "KeyDown(68)", ...),
// so that a test can see exactly what reached the widget tree.
#pragma once

#include "widget/Widget.h"
#include <initializer_list>
#include <string>
#include <vector>

namespace TestSupport {

// One call as the recording widgets and listeners write it down: "name(a,b,c)".
std::string Call(const std::string& name, std::initializer_list<int> args);

class RecordingWidget : public Lumo::Widget {
public:
    RecordingWidget(int x, int y, int width, int height);

    void MouseMove(int localX, int localY) override;
    void MouseDown(int localX, int localY, int clickCode) override;
    void MouseUpCode(int localX, int localY, int clickCode) override;
    void MouseWheel(int delta) override;
    void KeyDown(int key) override;
    void KeyUp(int key) override;
    void KeyChar(int character) override;
    void GotFocus() override;
    void LostFocus() override;
    void AppMessage(int type, Lumo::AppEventData& data) override;

    // The calls so far, without the pointer moves unless asked for.
    std::vector<std::string> Calls(bool withMoves = false) const;
    void Clear() { mCalls.clear(); }

private:
    std::vector<std::string> mCalls;
};

} // namespace TestSupport
