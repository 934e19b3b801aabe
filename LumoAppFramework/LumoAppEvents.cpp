/*
 * Event intake, dispatch and key hooks. Submitting, queueing and processing events all report
 * nothing done, and the key, touch and debug-key hooks never consume input. Focus, minimising and
 * close handling do nothing. PostAppEvent is the one path here that reaches the application: it
 * forwards to HandleAppEvent when gApp is set.
 */
#include "LumoAppBase.h"

namespace Lumo {

bool LumoAppBase::SubmitEvent(unsigned int, int, int, int, int*) {
    return false;
}

bool LumoAppBase::QueueEvent(const AppEvent&) {
    return false;
}

bool LumoAppBase::ProcessEvents(bool) {
    return false;
}

void LumoAppBase::SetFocusState() {}

void LumoAppBase::SetMinimized(bool) {}

void LumoAppBase::ClearKeyStates() {}

void LumoAppBase::HandleAppEvent(int, AppEventData&) {}

// The event is dropped when no application is published in gApp.
void PostAppEvent(int type, AppEventData& data) {
    if (gApp)
        gApp->HandleAppEvent(type, data);
}

bool LumoAppBase::PauseDuringAds() {
    return false;
}

void LumoAppBase::GotFocus() {}

void LumoAppBase::LostFocus() {}

void LumoAppBase::CloseRequest(bool) {}

bool LumoAppBase::IsConfirmKey(int) {
    return false;
}

bool LumoAppBase::DebugKeyDown(int) {
    return false;
}

bool LumoAppBase::OnRawKeyDown(int, bool, bool) {
    return false;
}

bool LumoAppBase::HandleKey(int, int, bool) {
    return false;
}

bool LumoAppBase::HandleTouch(int, int, int, int) {
    return false;
}

void LumoAppBase::OnCloseEvent() {}

} // namespace Lumo
