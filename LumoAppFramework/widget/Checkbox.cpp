/*
 * Draws and toggles a check box. MouseDownButton flips checked for any mouse button, plays the
 * toggle sound first and reports to the listener. SetChecked sets the state from code and reports
 * only when asked. Draw reads checked and the images on every call, so each state change is
 * followed by MarkDirty.
 */
#include "widget/Checkbox.h"
#include "app/LumoAppBase.h"
#include "graphics/Graphics.h"
#include "widget/CheckboxListener.h"
#include "widget/WidgetManager.h"

namespace Lumo {

Checkbox::Checkbox(Image* unchecked, Image* checkedPicture, int boxId, CheckboxListener* boxListener)
    : listener(boxListener), id(boxId), uncheckedImage(unchecked), checkedImage(checkedPicture) {
    handCursor = true;
}

Checkbox::~Checkbox() = default;

void Checkbox::SetChecked(bool isChecked, bool notify) {
    checked = isChecked;
    if (notify && listener)
        listener->OnCheckboxChanged(id, checked);
    MarkDirty();
}

bool Checkbox::IsChecked() {
    return checked;
}

void Checkbox::MouseDown(int localX, int localY, int clickCode) {
    Widget::MouseDown(localX, localY, clickCode);
}

void Checkbox::MouseDownButton(int, int, int, int) {
    if (toggleSound >= 0 && manager && manager->app)
        manager->app->PlaySample(toggleSound);
    // Each press flips the state once, and the listener receives the new state.
    checked = !checked;
    if (listener)
        listener->OnCheckboxChanged(id, checked);
    MarkDirty();
}

void Checkbox::Draw(Graphics* g) {
    // In cel mode both cels come from uncheckedImage, chosen when checkedRect has a width;
    // checkedImage is not used.
    if (checkedRect.width != 0 && uncheckedImage) {
        g->DrawImage(uncheckedImage, 0, 0, checked ? checkedRect : uncheckedRect);
        return;
    }
    if (checkedRect.width == 0 && uncheckedImage && checkedImage) {
        g->DrawImage(checked ? checkedImage : uncheckedImage, 0, 0);
        return;
    }
    // With one image and no cels, nothing is drawn; the plain box appears only when there are no
    // images at all.
    if (uncheckedImage || checkedImage)
        return;
    g->SetColor(outlineColor);
    g->FillRect(0, 0, width, height);
    g->SetColor(insideColor);
    g->FillRect(1, 1, width - 2, height - 2);
    // The cross is one line from top-left to bottom-right and one from top-right to bottom-left,
    // inside the outline.
    if (checked) {
        g->SetColor(checkColor);
        g->DrawLine(1, 1, width - 2, height - 2);
        g->DrawLine(width - 1, 1, 1, height - 2);
    }
}

} // namespace Lumo
