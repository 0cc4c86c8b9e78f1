// HostBackoff: the wait before each reconnection attempt, growing after every failure.
#pragma once

#include <cstdint>
#include <functional>

struct HostBackoffPolicy {
  int64_t initialMs = 1000;  // wait before the first retry
  double factor = 1.6;       // growth per failed attempt
  double jitter = 0.2;       // the wait varies by up to this fraction either way
  int64_t maxMs = 120'000;   // cap of the wait, jitter included
};

class HostBackoff {
 public:
  using Policy = HostBackoffPolicy;

  // random returns a number uniform in [0, 1); the default draws from a seeded engine.
  explicit HostBackoff(Policy policy = {}, std::function<double()> random = {});

  // The wait before the next attempt, in ms; each call counts one more failed attempt.
  int64_t nextDelayMs();
  // After a successful connection the next failure starts from the initial wait again.
  void reset() { attempts_ = 0; }
  int attempts() const { return attempts_; }
  const Policy& policy() const { return policy_; }

 private:
  Policy policy_;
  std::function<double()> random_;
  int attempts_ = 0;
};
