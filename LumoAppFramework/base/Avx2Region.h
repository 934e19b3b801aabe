// Code built for AVX2 in a build whose baseline is SSE2 (every x86-64 processor has it). The functions between
// LUMO_AVX2_BEGIN and LUMO_AVX2_END are compiled for AVX2, and are only called once ProcessorHasAvx2() has said
// that the processor has it. No header may be included between the two: its functions would be built for AVX2 too.
// Beside them, the one run-time switch of the routes built this way.
#pragma once

#if defined(__clang__)
#define LUMO_AVX2_BEGIN _Pragma("clang attribute push(__attribute__((target(\"avx2\"))), apply_to = function)")
#define LUMO_AVX2_END _Pragma("clang attribute pop")
#else
#define LUMO_AVX2_BEGIN _Pragma("GCC push_options") _Pragma("GCC target(\"avx2\")")
#define LUMO_AVX2_END _Pragma("GCC pop_options")
#endif

namespace Lumo {

// True where the processor has AVX2; the processor is asked once.
inline bool ProcessorHasAvx2() {
#if defined(__x86_64__) || defined(__i386__)
    static const bool has = __builtin_cpu_supports("avx2");
    return has;
#else
    return false;
#endif
}

// Whether the fast routes (the blits, the native rows and the rasteriser's runs) may take the 256-bit lanes where
// the processor has them (on by default); off, they take the 128-bit lanes. The differential tests run both.
extern bool gWideLanes;
// Whether this build has the lanes and this processor the 256-bit ones.
inline bool WideLanesAvailable() {
#if defined(__SSE2__)
    return ProcessorHasAvx2();
#else
    return false;
#endif
}
// Whether the fast routes take the 256-bit lanes now: allowed and available.
inline bool UseWideLanes() {
    return gWideLanes && WideLanesAvailable();
}

} // namespace Lumo
