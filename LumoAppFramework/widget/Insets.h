// Four margins (left, top, right, bottom): hit-test insets of widgets, text margins of fields and lists, frame
// margins of dialogs.
#pragma once

namespace Lumo {

struct Insets {
    Insets() = default;
    Insets(int l, int t, int r, int b) : left(l), top(t), right(r), bottom(b) {}

    void Add(const Insets& other) {
        left += other.left;
        top += other.top;
        right += other.right;
        bottom += other.bottom;
    }
    bool IsZero() const { return left == 0 && top == 0 && right == 0 && bottom == 0; }

    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
};

} // namespace Lumo
