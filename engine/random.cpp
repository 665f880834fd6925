/*
 * Picks a run's seed: the value last passed to SetFixedSeed if any, else the clock in seconds.
 */
#include "random.h"

#include <ctime>

namespace cut {
namespace {
std::optional<std::uint32_t> g_fixedSeed;
}

std::uint32_t RunSeed()
{
    if (g_fixedSeed)
        return *g_fixedSeed;
    return static_cast<std::uint32_t>(std::time(nullptr));
}

void SetFixedSeed(std::optional<std::uint32_t> seed)
{
    g_fixedSeed = seed;
}

} // namespace cut
