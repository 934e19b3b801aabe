#include "base/MappedRead.h"

#include <atomic>
#include <csetjmp>
#include <csignal>
#include <cstring>
#include <mutex>

namespace Lumo {

namespace {

// The guard of the running thread's current work; trivially constructed, so reading it in a signal handler needs
// no initialisation.
thread_local sigjmp_buf* tGuard = nullptr;
struct sigaction gPrevious;
std::once_flag gInstalled;

void OnBusError(int signal, siginfo_t* info, void* context) {
    if (sigjmp_buf* guard = tGuard) {
        tGuard = nullptr;
        // SA_NODEFER and an empty handler mask leave the thread's mask as it was, so the jump needs no mask of its
        // own.
        siglongjmp(*guard, 1);
    }
    if (gPrevious.sa_flags & SA_SIGINFO) {
        if (gPrevious.sa_sigaction) {
            gPrevious.sa_sigaction(signal, info, context);
            return;
        }
    } else if (gPrevious.sa_handler != SIG_DFL && gPrevious.sa_handler != SIG_IGN) {
        gPrevious.sa_handler(signal);
        return;
    }
    // No handler of its own before ours: back to the default and retry the access, which faults again and ends the
    // process as it would have without us.
    struct sigaction fallback = {};
    fallback.sa_handler = SIG_DFL;
    sigemptyset(&fallback.sa_mask);
    sigaction(SIGBUS, &fallback, nullptr);
}

void Install() {
    struct sigaction action = {};
    action.sa_sigaction = OnBusError;
    action.sa_flags = SA_SIGINFO | SA_NODEFER;
    sigemptyset(&action.sa_mask);
    sigaction(SIGBUS, &action, &gPrevious);
}

} // namespace

bool RunGuardedAgainstBusErrors(void (*work)(void* context), void* context) {
    std::call_once(gInstalled, Install);
    sigjmp_buf guard;
    // Without the signal mask: saving it would cost a system call per run, and the handler never changes it.
    if (sigsetjmp(guard, 0) != 0)
        return false;
    tGuard = &guard;
    std::atomic_signal_fence(std::memory_order_seq_cst);
    work(context);
    std::atomic_signal_fence(std::memory_order_seq_cst);
    tGuard = nullptr;
    return true;
}

bool CopyFromMapping(void* destination, const void* source, size_t length) {
    struct Copy {
        void* destination;
        const void* source;
        size_t length;
    } copy = {destination, source, length};
    return RunGuardedAgainstBusErrors(
        [](void* context) {
            auto* c = static_cast<Copy*>(context);
            std::memcpy(c->destination, c->source, c->length);
        },
        &copy);
}

} // namespace Lumo
