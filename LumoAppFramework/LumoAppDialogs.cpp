/*
 * Dialogs by id, and system alerts. DoDialog closes any dialog under the id, builds the new one
 * through the overridable NewDialog and registers it under that id; the lookup, registration and
 * closing steps themselves do nothing here. MsgBox and Popup open a platform message box between
 * BeginPopup and EndPopup on the main thread. In screen-saver mode they pass the text to
 * ScreenSaverMessage instead. Off the main thread they log the text and leave it pending for the
 * main thread.
 */
#include "DebugTrace.h"
#include "LumoAppBase.h"
#include "Platform.h"
#include "widget/Dialog.h"

namespace Lumo {

Dialog* LumoAppBase::NewDialog(int id, bool modal, const UniString& header, const UniString& lines,
                               const UniString& footer, int buttonMode) {
    return new Dialog(nullptr, nullptr, id, modal, header, lines, footer, buttonMode);
}

Dialog* LumoAppBase::DoDialog(int id, bool modal, const UniString& header, const UniString& lines,
                              const UniString& footer, int buttonMode) {
    // The old dialog with this id goes before the new one is made, so the id ends up naming only
    // the replacement.
    KillDialog(id);
    Dialog* dialog = NewDialog(id, modal, header, lines, footer, buttonMode);
    AddDialog(id, dialog);
    return dialog;
}

Dialog* LumoAppBase::GetDialog(int) {
    return nullptr;
}

void LumoAppBase::AddDialog(int, Dialog*) {}

void LumoAppBase::AddDialog(Dialog* dialog) {
    AddDialog(dialog->id, dialog);
}

bool LumoAppBase::KillDialog(int, bool, bool) {
    return false;
}

// The id-only and pointer forms both remove the widget and delete the dialog; the pointer form
// closes by the dialog's own id.
bool LumoAppBase::KillDialog(int id) {
    return KillDialog(id, true, true);
}

bool LumoAppBase::KillDialog(Dialog* dialog) {
    return KillDialog(dialog->id);
}

int LumoAppBase::GetDialogCount() {
    return int(mDialogMap.size());
}

void LumoAppBase::ModalOpen() {}

void LumoAppBase::ModalClose() {}

void LumoAppBase::OnDialogPress(int, int) {}

void LumoAppBase::OnDialogClick(int, int) {}

int LumoAppBase::MsgBox(const UniString& text, const UniString& title, int style) {
    // Off the main thread no alert may open: the text is logged and left for the main thread, and the answer
    // is the one the platform gives there.
    if (!IsMainThread()) {
        LogToConsole(text.ToStdString());
        SetPendingMessage(text.ToStdString());
        return MB_RESULT_CANCEL;
    }
    // In screen-saver mode no box opens and the answer is 1 without asking the user.
    if (mScreenSaver) {
        ScreenSaverMessage(text);
        return 1;
    }
    // The box is bracketed so that input and timing are put back after it closes; the style goes
    // to the platform unchanged.
    BeginPopup();
    const int result = mPlatform->MessageBox(text, title, style, 1);
    EndPopup();
    return result;
}

void LumoAppBase::Popup(const std::string& message, bool fatal) {
    if (!IsMainThread()) {
        // The main loop shows the message; a fatal one also makes it shut down and end the process there.
        LogToConsole(message);
        SetPendingMessage(message);
        if (fatal) {
            mPendingFatal = true;
            mPendingShutdown = true;
        }
        return;
    }
    if (mScreenSaver) {
        ScreenSaverMessage(UniString(message));
        return;
    }
    BeginPopup();
    // During shut-down no box is shown, but a fatal message still ends the process below.
    if (!mShutdown)
        mPlatform->MessageBox(UniString(message), GetString("FATAL_ERROR", UniString("FATAL ERROR")), 16, 1);
    EndPopup();
    // Exit status 1, reached only after the box has closed; TerminateApp does not return.
    if (fatal)
        TerminateApp(1);
}

void LumoAppBase::ScreenSaverMessage(const UniString&) {}

void LumoAppBase::BeginPopup() {}

void LumoAppBase::EndPopup() {}

} // namespace Lumo
