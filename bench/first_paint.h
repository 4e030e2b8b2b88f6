// What both start-up programs do once their window is first painted, before they end.
#pragma once

#include <cstdio>
#include <ctime>

#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#else
#define CALLGRIND_TOGGLE_COLLECT
#endif

// Tells the time of the first paint on the monotonic clock ("painted NS"), and ends callgrind's
// count there: run with --collect-atstart=yes, it counts the instructions up to the first paint.
inline void FirstPainted()
{
    CALLGRIND_TOGGLE_COLLECT;
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    std::printf("painted %lld\n", now.tv_sec * 1000000000LL + now.tv_nsec);
    std::fflush(stdout);
}
