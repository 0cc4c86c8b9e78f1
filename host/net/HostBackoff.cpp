// Reconnection backoff.
#include "host/net/HostBackoff.h"

#include <algorithm>
#include <cmath>
#include <random>

HostBackoff::HostBackoff(Policy policy, std::function<double()> random) : policy_(policy), random_(std::move(random)) {
  if (!random_) {
    random_ = [engine = std::mt19937_64(std::random_device{}())]() mutable {
      return std::uniform_real_distribution<double>(0.0, 1.0)(engine);
    };
  }
}

int64_t HostBackoff::nextDelayMs() {
  // pow may reach infinity after a very long outage; the cap takes it back.
  double base = static_cast<double>(policy_.initialMs) * std::pow(policy_.factor, attempts_);
  base = std::min(base, static_cast<double>(policy_.maxMs));
  if (attempts_ < 10'000) ++attempts_;
  double r = std::clamp(random_(), 0.0, 1.0);
  double delay = base * (1.0 + policy_.jitter * (2.0 * r - 1.0));
  return std::clamp<int64_t>(std::llround(delay), 0, policy_.maxMs);
}
