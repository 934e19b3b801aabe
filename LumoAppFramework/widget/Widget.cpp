#include "widget/Widget.h"

namespace Lumo {

Widget::Widget() = default;
Widget::~Widget() = default;

void Widget::SetVisible(bool isVisible) {
    if (visible != isVisible) {
        visible = isVisible;
        MarkDirty();
    }
}

void Widget::Resize(int newX, int newY, int newWidth, int newHeight) {
    x = newX;
    y = newY;
    width = newWidth;
    height = newHeight;
    MarkDirty();
}

void Widget::GotFocus() {
    hasFocus = true;
}
void Widget::LostFocus() {
    hasFocus = false;
}
void Widget::MouseMove(int, int) {}
void Widget::MouseDown(int, int, int) {}
void Widget::MouseUp(int, int, int) {}
void Widget::MouseWheel(int) {}
void Widget::KeyDown(int) {}
void Widget::KeyUp(int) {}
void Widget::KeyChar(int) {}

} // namespace Lumo
