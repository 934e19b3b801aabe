// Shared pieces of the widget tests: an application with its manager (no window), a widget that writes every
// call it gets into a shared log under its name, and listeners that write down what controls report.
#pragma once

#include "RecordingWidget.h"
#include "TestPlatform.h"
#include "app/LumoAppBase.h"
#include "widget/ButtonListener.h"
#include "widget/Widget.h"
#include "widget/WidgetManager.h"
#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace Lumo {
inline bool operator==(const Rect& a, const Rect& b) {
    return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
}
inline std::ostream& operator<<(std::ostream& out, const Rect& r) {
    return out << "{" << r.x << ", " << r.y << ", " << r.width << ", " << r.height << "}";
}
} // namespace Lumo

namespace WidgetTest {

using Log = std::vector<std::string>;

using TestSupport::Call;

// An application whose popup-closing answer the test sets.
class PopupApp : public Lumo::LumoAppBase {
public:
    void HandleAppEvent(int type, Lumo::AppEventData& data) override;
    int popupAnswer = 0;
    int popupEvents = 0;
};

// A test platform with a clipboard.
class ClipboardPlatform : public TestSupport::TestPlatform {
public:
    using TestPlatform::TestPlatform;
    void SetClipboard(const Lumo::UniString& text) override { clipboard = text; }
    Lumo::UniString GetClipboard() override { return clipboard; }
    Lumo::UniString clipboard;
};

struct ManagerFixture {
    ManagerFixture();
    ~ManagerFixture();
    ClipboardPlatform& Platform();
    TestSupport::TestEnvironment env;
    // The test environment's platform, with a clipboard, for the application made next.
    Lumo::PlatformFactory previousFactory;
    PopupApp app;
    Lumo::WidgetManager& wm;
};

// Writes "name:Call(args)" for input, focus, hover, touch, update and overlay calls into a log.
class LogWidget : public Lumo::Widget {
public:
    LogWidget(Log& log, const std::string& name, int px, int py, int w, int h);
    ~LogWidget() override;

    void MouseEnter() override;
    void MouseLeave() override;
    void MouseMove(int localX, int localY) override;
    void MouseDown(int localX, int localY, int clickCode) override;
    void MouseUpCode(int localX, int localY, int clickCode) override;
    void MouseDrag(int localX, int localY) override;
    void MouseWheel(int delta) override;
    void KeyDown(int key) override;
    void KeyUp(int key) override;
    void KeyChar(int character) override;
    void GotFocus() override;
    void LostFocus() override;
    void TouchEvent(int phase, int touchId, int px, int py) override;
    void Update() override;
    void Draw(Lumo::Graphics* g) override;
    void DrawOverlayPriority(Lumo::Graphics* g, int priority) override;
    bool IsPointOpaque(int, int) override { return opaque; }

    Log& log;
    std::string name;
    bool logMoves = false;
    bool logUpdates = false;
    bool opaque = true;
    // Deferred from Draw when 0 or more.
    int deferPriority = -1;
    // Run from Update when set.
    std::function<void()> onUpdate;

private:
    void Write(const std::string& call);
};

class ButtonLog : public Lumo::ButtonListener {
public:
    virtual ~ButtonLog() = default;
    void OnPressCount(int id, int clickCount) override;
    void OnClick(int id) override;
    void OnHeldTick(int id) override;
    void OnHoverEnter(int id) override;
    void OnHoverLeave(int id) override;
    int Count(const std::string& call) const;
    Log calls;
};

} // namespace WidgetTest
