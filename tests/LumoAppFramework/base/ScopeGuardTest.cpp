// The scope guard: its action runs once at the end of the scope, on return and on exception, and never once
// dismissed.
#include "base/ScopeGuard.h"

#include <gtest/gtest.h>

#include <stdexcept>

using namespace Lumo;

namespace {

TEST(ScopeGuard, RunsOnceWhenTheScopeEndsByReturnOrExceptionAndNeverWhenDismissed) {
    struct Case {
        const char* name;
        bool fail;
        bool dismiss;
        int expectedRuns;
    };
    const Case cases[] = {
        {"return", false, false, 1},
        {"exception", true, false, 1},
        {"dismissed, return", false, true, 0},
        // Dismissing only after the step means a failed step is still undone.
        {"dismissed after a failing step", true, true, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int runs = 0;
        try {
            ScopeGuard guard([&runs] { ++runs; });
            if (c.fail)
                throw std::runtime_error("step failed");
            if (c.dismiss)
                guard.Dismiss();
        } catch (const std::runtime_error&) {
            EXPECT_TRUE(c.fail);
        }
        EXPECT_EQ(runs, c.expectedRuns);
    }
}

} // namespace
