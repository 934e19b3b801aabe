/*
 * Keeps the installed GameApp: SetGameApp stores it and GetGameApp returns it, null until set.
 */
#include "game/data/GameApp.h"

namespace Mervale {

namespace {
GameApp* gGameApp = nullptr;
} // namespace

GameApp::~GameApp() = default;

void SetGameApp(GameApp* app) {
    gGameApp = app;
}

GameApp* GetGameApp() {
    return gGameApp;
}

} // namespace Mervale
