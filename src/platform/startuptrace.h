#pragma once

#include <chrono>
#include <cstdio>
#include <cstdlib>

namespace tunora {

// Start-up stages for the start-up benchmark: with TUNORA_STARTUP_TRACE set, each stage
// reached writes "tunora-startup <microseconds> <stage>" to standard error, the time on the
// system's monotonic clock, which the benchmark shares, so it can subtract its launch time.
// Without the variable a stage costs one test of a flag.
inline bool startupTraceOn()
{
    static const bool on = [] {
        const char *value = std::getenv("TUNORA_STARTUP_TRACE");
        return value && *value;
    }();
    return on;
}

inline void startupStage(const char *stage)
{
    if (!startupTraceOn())
        return;
    const auto now = std::chrono::steady_clock::now().time_since_epoch();
    std::fprintf(stderr, "tunora-startup %lld %s\n",
                 static_cast<long long>(std::chrono::duration_cast<std::chrono::microseconds>(now).count()), stage);
}

// The first time only, for a stage on a path taken again later (the first song opened).
#define TUNORA_STARTUP_STAGE_ONCE(stage)                                                                               \
    do {                                                                                                               \
        static bool tunoraStageSeen = false;                                                                          \
        if (!tunoraStageSeen) {                                                                                        \
            tunoraStageSeen = true;                                                                                    \
            ::tunora::startupStage(stage);                                                                             \
        }                                                                                                              \
    } while (false)

} // namespace tunora
