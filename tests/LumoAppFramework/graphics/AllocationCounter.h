// Counts every allocation of the graphics test program (the global operator new is replaced in
// AllocationCounter.cpp), so that a test can show that a call allocates nothing.
#pragma once

long AllocationCount();
