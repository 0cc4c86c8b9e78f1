// Failed-login limits per (address, account) and per address.
#include "server/ServerLoginLimits.h"

#include <algorithm>

namespace {

// Frees room in a full table: entries that no longer matter go; if none do, the stalest one.
template <typename Map, typename Stale, typename Age>
void makeRoom(Map& map, size_t cap, Stale stale, Age age) {
  // Callers run this just before inserting a new key, so a table grows to at most cap entries.
  if (map.size() < cap) return;
  std::erase_if(map, [&](const auto& e) { return stale(e.second); });
  if (map.size() < cap) return;
  auto oldest = std::min_element(map.begin(), map.end(),
                                 [&](const auto& a, const auto& b) { return age(a.second) < age(b.second); });
  // The end check matters when cap is 0: the map is then empty and there is nothing to erase.
  if (oldest != map.end()) map.erase(oldest);
}

}  // namespace

// Gives the wait after the given number of failures in a row. With the default policy failures 1
// to 3 cost nothing, the 4th 1000 ms, the 5th 2000 ms, the 12th 256000 ms, and from the 13th on
// the cap of 300000 ms holds.
int64_t ServerLoginLimits::delayAfter(int failures) const {
  const int past = failures - policy_.freeFailures;
  if (past <= 0) return 0;
  int64_t d = policy_.firstDelayMs;
  // Stopping at the cap also keeps d from overflowing when failures run high.
  for (int i = 1; i < past && d < policy_.maxDelayMs; ++i) d *= 2;
  return std::min(d, policy_.maxDelayMs);
}

ServerLoginLimits::Address& ServerLoginLimits::addressEntry(const std::string& address, int64_t nowMs) {
  if (!addresses_.count(address))
    makeRoom(
        addresses_, policy_.maxTracked,
        [&](const Address& a) {
          // An address with known accounts never counts as stale, since that list lets them pass a
          // lock; it can still go as the one least recently seen.
          return nowMs >= a.lockedUntilMs && nowMs - a.windowStartMs >= policy_.windowMs && a.known.empty();
        },
        [](const Address& a) { return a.lastSeenMs; });
  Address& a = addresses_[address];
  a.lastSeenMs = nowMs;
  return a;
}

ServerLoginLimits::Pair& ServerLoginLimits::pairEntry(const PairKey& key, int64_t nowMs) {
  if (!pairs_.count(key))
    makeRoom(
        pairs_, policy_.maxTracked,
        [&](const Pair& p) { return nowMs >= p.retryAtMs && nowMs - p.lastFailureMs >= policy_.forgetMs; },
        [](const Pair& p) { return p.lastFailureMs; });
  Pair& p = pairs_[key];
  // Waiting for retryAtMs as well keeps a delay longer than forgetMs from being cut short.
  if (p.failures > 0 && nowMs - p.lastFailureMs >= policy_.forgetMs && nowMs >= p.retryAtMs) p = Pair{};
  return p;
}

ServerLoginLimits::Verdict ServerLoginLimits::check(const std::string& address, const std::string& account,
                                                    int64_t nowMs, int64_t* waitMs) {
  std::lock_guard lock(mutex_);
  if (waitMs) *waitMs = 0;
  auto p = pairs_.find({address, account});
  // The pair's own delay comes first, so it holds for known accounts too.
  if (p != pairs_.end() && nowMs < p->second.retryAtMs) {
    if (waitMs) *waitMs = p->second.retryAtMs - nowMs;
    return Verdict::Delayed;
  }
  auto a = addresses_.find(address);
  if (a != addresses_.end() && nowMs < a->second.lockedUntilMs) {
    const auto& known = a->second.known;
    if (std::find(known.begin(), known.end(), account) == known.end()) {
      if (waitMs) *waitMs = a->second.lockedUntilMs - nowMs;
      return Verdict::AddressLocked;
    }
  }
  return Verdict::Allowed;
}

bool ServerLoginLimits::failed(const std::string& address, const std::string& account, int64_t nowMs) {
  std::lock_guard lock(mutex_);
  Pair& p = pairEntry({address, account}, nowMs);
  ++p.failures;
  p.lastFailureMs = nowMs;
  p.retryAtMs = nowMs + delayAfter(p.failures);

  Address& a = addressEntry(address, nowMs);
  // The window is fixed, not sliding: it starts at a failure and the count restarts with the first
  // failure after it ends.
  if (nowMs - a.windowStartMs >= policy_.windowMs) a.windowStartMs = nowMs, a.failures = 0;
  if (++a.failures < policy_.maxAddressFailures) return false;
  a.lockedUntilMs = nowMs + policy_.lockMs;
  a.windowStartMs = nowMs, a.failures = 0;
  return true;
}

void ServerLoginLimits::succeeded(const std::string& address, const std::string& account, int64_t nowMs) {
  std::lock_guard lock(mutex_);
  // Only the pair is cleared; the address keeps its failure count and any lock.
  pairs_.erase({address, account});
  Address& a = addressEntry(address, nowMs);
  // Removing before appending avoids duplicates and keeps the front the least recent login, which
  // the size limit drops first.
  std::erase(a.known, account);
  a.known.push_back(account);
  if (a.known.size() > policy_.maxKnownPerAddress) a.known.erase(a.known.begin());
}
