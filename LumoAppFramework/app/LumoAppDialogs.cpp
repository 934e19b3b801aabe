#include "app/LumoAppBase.h"
#include "base/DebugTrace.h"
#include "platform/Platform.h"
#include "widget/Dialog.h"
#include "widget/WidgetManager.h"

namespace Lumo {

Dialog* LumoAppBase::NewDialog(int id, bool modal, const UniString& header, const UniString& lines,
                               const UniString& footer, int buttonMode) {
    return new Dialog(nullptr, nullptr, id, modal, header, lines, footer, buttonMode);
}

Dialog* LumoAppBase::DoDialog(int id, bool modal, const UniString& header, const UniString& lines,
                              const UniString& footer, int buttonMode) {
    KillDialog(id);
    Dialog* dialog = NewDialog(id, modal, header, lines, footer, buttonMode);
    AddDialog(id, dialog);
    return dialog;
}

Dialog* LumoAppBase::GetDialog(int id) {
    auto it = mDialogMap.find(id);
    return it == mDialogMap.end() ? nullptr : it->second;
}

void LumoAppBase::AddDialog(int id, Dialog* dialog) {
    KillDialog(id);
    // The dialog being added is open from here on: a deferred delete still waiting for it (it was open
    // under this id, or killed and not yet freed) would free it under the application.
    mDeferredDeletes.remove_if([dialog](const std::pair<int32_t, Widget*>& entry) { return entry.second == dialog; });
    if (dialog->width == 0) {
        // Half the screen wide, centred, its top at a fifth of the height.
        const int w = mWidth;
        const int h = mHeight;
        dialog->Resize((w - w / 2) / 2, h / 5, w / 2, dialog->GetPreferredHeight(w / 2));
    }
    mDialogMap[id] = dialog;
    mDialogList.push_back(dialog);
    const bool modal = dialog->IsModal();
    if (modal)
        mWidgetManager->PushModalState(dialog);
    mWidgetManager->AddWidget(dialog);
    if (dialog->focusWidget)
        mWidgetManager->SetFocus(dialog->focusWidget);
    if (modal) {
        mWidgetManager->SetBaseModal(dialog);
        ModalOpen();
    }
}

void LumoAppBase::AddDialog(Dialog* dialog) {
    AddDialog(dialog->id, dialog);
}

bool LumoAppBase::KillDialog(int id, bool removeWidget, bool deleteDialog) {
    auto it = mDialogMap.find(id);
    if (it == mDialogMap.end())
        return false;
    Dialog* dialog = it->second;
    if (dialog->result == -1)
        dialog->result = 0;
    for (auto entry = mDialogList.begin(); entry != mDialogList.end(); ++entry) {
        if (*entry == dialog) {
            mDialogList.erase(entry);
            break;
        }
    }
    mDialogMap.erase(it);
    if (removeWidget || deleteDialog)
        mWidgetManager->RemoveWidget(dialog);
    if (dialog->IsModal()) {
        ModalClose();
        mWidgetManager->PopModalState(dialog);
    }
    if (deleteDialog) {
        SafeDeleteWidget(dialog);
        // A dialog somebody waits on stays alive until that wait has returned: its deletion waits for the
        // loop to be back at the depth the wait was called from.
        if (dialog->waitDepth >= 0) {
            for (auto& pending : mDeferredDeletes)
                if (pending.second == dialog && pending.first > dialog->waitDepth)
                    pending.first = dialog->waitDepth;
        }
    }
    return true;
}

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

namespace {

// The button id a dialog button is reported under, or 0 for buttons that are not reported.
int ReportedButtonId(int dialogId, int buttonId) {
    if (buttonId == Dialog::kFirstButtonId)
        return dialogId + 2000;
    if (buttonId == Dialog::kSecondButtonId)
        return dialogId + 3000;
    return 0;
}

} // namespace

void LumoAppBase::OnDialogPress(int dialogId, int buttonId) {
    if (const int reported = ReportedButtonId(dialogId, buttonId))
        OnPress(reported);
}

void LumoAppBase::OnDialogClick(int dialogId, int buttonId) {
    if (const int reported = ReportedButtonId(dialogId, buttonId))
        OnClick(reported);
}

int LumoAppBase::MsgBox(const UniString& text, const UniString& title, int style) {
    // Off the main thread no alert may open: the text is logged and left for the main thread, and the answer
    // is the one the platform gives there.
    if (!IsMainThread()) {
        LogToConsole(text.ToStdString());
        SetPendingMessage(text.ToStdString());
        return MB_RESULT_CANCEL;
    }
    if (mScreenSaver) {
        ScreenSaverMessage(text);
        return 1;
    }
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
    if (!mShutdown)
        mPlatform->MessageBox(UniString(message), GetString("FATAL_ERROR", UniString("FATAL ERROR")), 16, 1);
    EndPopup();
    if (fatal)
        TerminateApp(1);
}

void LumoAppBase::ScreenSaverMessage(const UniString&) {}

void LumoAppBase::BeginPopup() {
    mPlatform->PrepareForPopup();
    // In full screen nothing may be queued while the alert is up.
    if (!mDisplayWindowed)
        mInputBlocked = true;
}

void LumoAppBase::EndPopup() {
    mPlatform->PopupClosed();
    mInputBlocked = false;
    // The time the alert was open is not caught up, and no key or button stays held from before it.
    ResetUpdateTimer(false);
    ClearKeyStates();
    if (mWidgetManager->heldButtons != 0) {
        mWidgetManager->ReleaseMouseCapture();
        mPlatform->OnAllButtonsUp();
    }
}

} // namespace Lumo
