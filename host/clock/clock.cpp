/*
 * Serves time queries from the steady clock, or from a base plus an offset that tests set under a
 * mutex.
 */
#include "clock/clock.h"

#include <chrono>
#include <mutex>

namespace zrhost {
namespace {

std::mutex g_mutex;
std::optional<double> g_fixedOffset;

double monotonicSeconds() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

double baseReading() {
    static const double base = monotonicSeconds();
    return base;
}

}  // namespace

uint32_t zrQueryTime(uint32_t bytes, double* values, uint32_t what, const zrKernelTable*) {
    if (!values || bytes < 2 * sizeof(double) || what != (kTimeSeconds | kTimeReadingAndBase))
        return kTimeBadRequest;
    // The base is taken before the current reading. On the first call this order keeps the steady
    // reading from falling below its base, so the difference never starts negative.
    const double base = baseReading();
    std::optional<double> offset;
    {
        std::lock_guard lock(g_mutex);
        offset = g_fixedOffset;
    }
    values[0] = offset ? base + *offset : monotonicSeconds();
    values[1] = base;
    return 0;
}

void setClockOffsetForTesting(std::optional<double> secondsSinceBase) {
    std::lock_guard lock(g_mutex);
    g_fixedOffset = secondsSinceBase;
}

}  // namespace zrhost
