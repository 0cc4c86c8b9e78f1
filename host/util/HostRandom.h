// Host random numbers: one seeded generator for the whole client, so a headless run can be repeated.
#pragma once

#include <cstdint>
#include <random>

class HostRandom {
public:
  // Uniform integer in [a, b); a when the range is empty.
  static int range(int a, int b) {
    if (b <= a) return a;
    std::uniform_int_distribution<int> dist(a, b - 1);
    return dist(engine());
  }
  static void seed(uint64_t s) { engine().seed(s); }

private:
  static std::mt19937_64& engine() {
    static std::mt19937_64 e{0x70727661ULL};
    return e;
  }
};
