// Code built for AVX2 in a build whose baseline is SSE2 (every x86-64 processor has it). The functions between
// LUMO_AVX2_BEGIN and LUMO_AVX2_END are compiled for AVX2, and are only called once ProcessorHasAvx2() has said
// that the processor has it. No header may be included between the two: its functions would be built for AVX2 too.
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

} // namespace Lumo
