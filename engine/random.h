#pragma once
// The random numbers of the placement search: the classic linear congruential
// generator of the C library (range 0 to 32767), written out so that one seed
// gives one sequence on every platform and compiler.

#include <cstdint>
#include <optional>

namespace cut {

class CRandom {
public:
    static constexpr int kMax = 32767;

    void Seed(std::uint32_t seed) { m_next = seed; }
    int Next()
    {
        m_next = m_next * 1103515245u + 12345u;
        return static_cast<int>((m_next / 65536u) % 32768u);
    }

private:
    std::uint32_t m_next = 1;
};

// The seed of a placement run: the clock in whole seconds, unless a fixed
// seed was set (tests use that to reproduce a run).
std::uint32_t RunSeed();
void SetFixedSeed(std::optional<std::uint32_t> seed);

} // namespace cut
