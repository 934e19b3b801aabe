/*
 * Implements the recording widget. Each input override appends a text record built by Call to a
 * private list, and the focus and app-message overrides also pass the call on to the base Widget.
 * Calls returns that list with or without the pointer moves.
 */
#include "RecordingWidget.h"

namespace TestSupport {

// Joins the numbers with commas and no spaces; an empty list gives "name()".
std::string Call(const std::string& name, std::initializer_list<int> args) {
    std::string text = name + "(";
    bool first = true;
    for (int value : args) {
        if (!first)
            text += ",";
        text += std::to_string(value);
        first = false;
    }
    return text + ")";
}

RecordingWidget::RecordingWidget(int px, int py, int w, int h) {
    x = px;
    y = py;
    width = w;
    height = h;
}

void RecordingWidget::MouseMove(int localX, int localY) {
    mCalls.push_back(Call("MouseMove", {localX, localY}));
}

void RecordingWidget::MouseDown(int localX, int localY, int clickCode) {
    mCalls.push_back(Call("MouseDown", {localX, localY, clickCode}));
}

void RecordingWidget::MouseUpCode(int localX, int localY, int clickCode) {
    // Recorded as MouseUp, not under the method's own name.
    mCalls.push_back(Call("MouseUp", {localX, localY, clickCode}));
}

void RecordingWidget::MouseWheel(int delta) {
    mCalls.push_back(Call("MouseWheel", {delta}));
}

void RecordingWidget::KeyDown(int key) {
    mCalls.push_back(Call("KeyDown", {key}));
}

void RecordingWidget::KeyUp(int key) {
    mCalls.push_back(Call("KeyUp", {key}));
}

void RecordingWidget::KeyChar(int character) {
    mCalls.push_back(Call("KeyChar", {character}));
}

void RecordingWidget::GotFocus() {
    // The base focus handling runs before the record is added, whereas AppMessage records first
    // and then passes the message on.
    Widget::GotFocus();
    mCalls.push_back("GotFocus()");
}

void RecordingWidget::LostFocus() {
    Widget::LostFocus();
    mCalls.push_back("LostFocus()");
}

void RecordingWidget::AppMessage(int type, Lumo::AppEventData& data) {
    mCalls.push_back(Call("AppMessage", {type}));
    Widget::AppMessage(type, data);
}

std::vector<std::string> RecordingWidget::Calls(bool withMoves) const {
    if (withMoves)
        return mCalls;
    std::vector<std::string> calls;
    // Compares the first ten characters, the length of "MouseMove(", to drop the pointer moves.
    for (const std::string& call : mCalls)
        if (call.compare(0, 10, "MouseMove(") != 0)
            calls.push_back(call);
    return calls;
}

} // namespace TestSupport
