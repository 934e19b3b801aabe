// An action run when a scope ends, by return or by exception: the undo of a change that must not outlive the step
// it was made for.
#pragma once

#include <utility>

namespace Lumo {

// Runs its action once when it is destroyed, unless dismissed before. The action must not throw.
template <typename Action> class ScopeGuard {
public:
    explicit ScopeGuard(Action action) : mAction(std::move(action)) {}
    ~ScopeGuard() {
        if (mArmed)
            mAction();
    }
    ScopeGuard(const ScopeGuard&) = delete;
    ScopeGuard& operator=(const ScopeGuard&) = delete;

    // The guarded step succeeded and its change stays: the action will not run.
    void Dismiss() { mArmed = false; }

private:
    Action mAction;
    bool mArmed = true;
};

} // namespace Lumo
