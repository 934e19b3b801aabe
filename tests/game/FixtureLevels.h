// The levels of the tests' level set (tests/fixtures/levels), named by what each one is for.
#pragma once

enum FixtureLevel {
    BURGER = 0,
    BUSY = 1,
    POWERS = 2,
    NOWAIT = 3,
    BINOFF = 4,
    BROKEN = 5,
    THREE = 6,
    ROUNDS = 7,
    EXPERT = 8,
    COUNTER = 9,
    CALM = 10
};
