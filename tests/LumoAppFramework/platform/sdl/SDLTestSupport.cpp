/*
 * Routes message boxes and platform creation to test hooks and builds the application under test.
 * AlertRecorder swaps in its own message box function for its lifetime, records every alert and
 * answers it with the button whose label equals mPress. SDLApp swaps in a factory that makes a
 * FocusPlatform before building the application, and restores the old factory only after the
 * application is gone.
 */
#include "SDLTestSupport.h"

namespace SDLTest {

using namespace Lumo;

AlertRecorder* AlertRecorder::sCurrent = nullptr;

// The previous function is kept for the destructor to restore, and sCurrent gives the static Show
// its recorder.
AlertRecorder::AlertRecorder() : mPrevious(SetShowMessageBoxFunction(&AlertRecorder::Show)) {
    sCurrent = this;
}

AlertRecorder::~AlertRecorder() {
    SetShowMessageBoxFunction(mPrevious);
    sCurrent = nullptr;
}

// Example: mPress "OK" with buttons "OK" (id 3) and "Cancel" sets buttonId to 3 and returns 0; an
// mPress matching no label leaves -1.
int AlertRecorder::Show(const SDL_MessageBoxData* data, int* buttonId) {
    RecordedAlert alert;
    alert.title = data->title ? data->title : "";
    alert.message = data->message ? data->message : "";
    *buttonId = -1;
    for (int i = 0; i < data->numbuttons; ++i) {
        const SDL_MessageBoxButtonData& button = data->buttons[i];
        alert.buttons.push_back(button.text);
        if (button.flags & SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT)
            alert.returnButton = button.text;
        if (button.flags & SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT)
            alert.escapeButton = button.text;
        // If two buttons carry the pressed label, the later one's id wins.
        if (sCurrent && sCurrent->mPress == button.text)
            *buttonId = button.buttonid;
    }
    const bool fail = sCurrent && sCurrent->mPress == "!fail";
    // With no recorder alive, the alert is still answered but not recorded.
    if (sCurrent)
        sCurrent->mAlerts.push_back(alert);
    return fail ? -1 : 0;
}

namespace {

Platform* MakeFocusPlatform(LumoAppBase* app) {
    return new FocusPlatform(app);
}

} // namespace

// The factory is swapped in the initializer, before Recreate runs, so Platform() can static_cast
// the application's platform to FocusPlatform.
SDLApp::SDLApp(const std::string& company, const std::string& product)
    : mPreviousFactory(SetPlatformFactory(&MakeFocusPlatform)), mCompany(company), mProduct(product) {
    Recreate();
}

SDLApp::~SDLApp() {
    Destroy();
    SetPlatformFactory(mPreviousFactory);
}

void SDLApp::Destroy() {
    mApp.reset();
}

void SDLApp::Recreate() {
    // The old application is destroyed first, so two never exist at once.
    mApp.reset();
    mApp = std::make_unique<LumoAppBase>();
    mApp->mFullCompanyName = mCompany;
    mApp->mCompanyName = mCompany;
    mApp->mProductName = mProduct;
}

std::vector<std::pair<int, int>> SDLApp::TakeEvents() {
    std::vector<std::pair<int, int>> events;
    for (const AppEvent& event : mApp->mEventQueue)
        events.emplace_back(event.type, event.value);
    mApp->mEventQueue.clear();
    return events;
}

} // namespace SDLTest
