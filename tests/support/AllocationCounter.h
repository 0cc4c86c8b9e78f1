// AllocationCounter: counts every global operator new of the process it is linked into (the steady-frame
// tests and the benchmarks), so a frame's heap use can be measured as a difference of two readings.
// AllocationCounter.cpp replaces operator new: compile it into the executable itself.
#pragma once

#include <cstdint>

namespace AllocationCounter {

struct Reading {
  uint64_t count = 0;  // calls of operator new
  uint64_t bytes = 0;  // bytes asked for
};

Reading now();              // every thread of the process
Reading nowOnThisThread();  // the calling thread only

// The heap use between construction and read(): of the whole process, or, for a test whose other
// threads (a server, a connection) allocate as they like, of the thread that made the scope.
class Scope {
 public:
  enum class Of { process, thisThread };
  explicit Scope(Of of = Of::process) : of_(of), start_(take()) {}
  Reading read() const {
    Reading r = take();
    return {r.count - start_.count, r.bytes - start_.bytes};
  }

 private:
  Reading take() const { return of_ == Of::process ? now() : nowOnThisThread(); }

  Of of_;
  Reading start_;
};

}  // namespace AllocationCounter
