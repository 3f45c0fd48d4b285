// The store's one clock: milliseconds since the Unix epoch.
//
// Everything in the store that needs "now" (registry ages, purge, version and
// deletion names, copy ids) asks now_ms(); tests replace the clock.
// Thread-safe.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace solvane {

std::int64_t now_ms();

// Replaces the clock; an empty function restores the system clock.
void set_clock_for_testing(std::function<std::int64_t()> clock);

// Decimal text of a millisecond time, as records carry it.
std::string ms_text(std::int64_t ms);

}  // namespace solvane
