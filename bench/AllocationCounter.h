// AllocationCounter: counts every global operator new of the process it is linked into (the benchmark
// and the steady-frame test), so a frame's heap use can be measured as a difference of two readings.
#pragma once

#include <cstdint>

namespace AllocationCounter {

struct Reading {
  uint64_t count = 0;  // calls of operator new
  uint64_t bytes = 0;  // bytes asked for
};

Reading now();

// The heap use between construction and read().
class Scope {
 public:
  Scope() : start_(now()) {}
  Reading read() const {
    Reading r = now();
    return {r.count - start_.count, r.bytes - start_.bytes};
  }

 private:
  Reading start_;
};

}  // namespace AllocationCounter
