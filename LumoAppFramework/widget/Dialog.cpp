#include "widget/Dialog.h"
#include "app/LumoAppBase.h"
#include "widget/DialogListener.h"

namespace Lumo {

Dialog::Dialog(Image* componentImage_, Image* buttonImage_, int dialogId, bool isModal, const UniString& headerText,
               const UniString& linesText, const UniString& footerText, int mode)
    : listener(gApp ? static_cast<DialogListener*>(gApp) : nullptr), componentImage(componentImage_),
      buttonImage(buttonImage_), header(headerText), lines(linesText), footer(footerText), buttonMode(mode),
      id(dialogId), modal(isModal) {
    hasTransparencies = true;
}

Dialog::~Dialog() = default;

int Dialog::GetPreferredHeight(int) {
    // Text insets above and below and a row of buttons; the text itself is measured once fonts exist.
    return 24 + 24 + 24;
}

bool Dialog::IsModal() {
    return modal;
}

int Dialog::WaitForResult(bool autoKill) {
    LumoAppBase* app = gApp;
    if (!app)
        return result;
    const bool outermost = waitDepth < 0;
    if (outermost)
        waitDepth = app->mStepDepth;
    while (result == kNoResult && manager != nullptr) {
        if (!app->UpdateAppStep(nullptr))
            break;
    }
    const int answer = result;
    if (outermost)
        waitDepth = -1;
    if (autoKill)
        app->KillDialog(id);
    return answer;
}

void Dialog::OnPress(int buttonId) {
    if (buttonId < kFirstButtonId || buttonId > kLastResultButtonId)
        return;
    if (listener)
        listener->OnDialogPress(id, buttonId);
}

void Dialog::OnClick(int buttonId) {
    if (buttonId < kFirstButtonId || buttonId > kLastResultButtonId)
        return;
    result = buttonId;
    if (listener)
        listener->OnDialogClick(id, buttonId);
}

} // namespace Lumo
