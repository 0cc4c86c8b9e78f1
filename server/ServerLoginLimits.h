// ServerLoginLimits: how often failed logins may be tried again. Failures count per (address,
// account): after a few, every further try of that pair waits a delay that doubles with each failure,
// so one player mistyping a password slows only that account from that address. A much higher count
// per address within a window locks the address for a while against guessing across many accounts;
// accounts that have logged in from the address before still pass that lock.
#pragma once

#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

struct ServerLoginPolicy {
  int freeFailures = 3;            // failures of one (address, account) before delays begin
  int64_t firstDelayMs = 1000;     // the wait after the first failure past the free ones; doubles after each
  int64_t maxDelayMs = 300'000;    // cap of that wait
  int maxAddressFailures = 50;     // failures of one address within windowMs, of any accounts, then locked
  int64_t windowMs = 60'000;       // ms, on the server's clock
  int64_t lockMs = 300'000;        // ms a locked address's logins of accounts it has not used are refused
  int64_t forgetMs = 3'600'000;    // a pair with no failure for this long starts afresh
  size_t maxKnownPerAddress = 32;  // accounts remembered as having logged in from one address
  size_t maxTracked = 10'000;      // entries of each table; beyond it, the stalest go
};

class ServerLoginLimits {
 public:
  explicit ServerLoginLimits(ServerLoginPolicy policy = {}) : policy_(policy) {}

  enum class Verdict {
    Allowed,       // check the password
    Delayed,       // this account failed too often from this address: refused until the wait is over
    AddressLocked  // the address guessed across accounts: refused for an account it has not used
  };
  // Before any hashing. waitMs gets how long until a try would be taken (0 when allowed).
  Verdict check(const std::string& address, const std::string& account, int64_t nowMs, int64_t* waitMs = nullptr);
  // A wrong password or unknown account; true when this failure locks the address.
  bool failed(const std::string& address, const std::string& account, int64_t nowMs);
  // A correct login: the pair starts afresh and the account is known for the address.
  void succeeded(const std::string& address, const std::string& account, int64_t nowMs);
  const ServerLoginPolicy& policy() const { return policy_; }

 private:
  struct Pair {
    int failures = 0;
    int64_t lastFailureMs = 0;
    int64_t retryAtMs = 0;  // no try of the pair is taken before this
  };
  struct Address {
    int64_t windowStartMs = 0;
    int failures = 0;  // within the window
    int64_t lockedUntilMs = 0;
    int64_t lastSeenMs = 0;
    std::vector<std::string> known;  // accounts that logged in from the address, most recent last
  };
  using PairKey = std::pair<std::string, std::string>;  // (address, account)
  Address& addressEntry(const std::string& address, int64_t nowMs);
  Pair& pairEntry(const PairKey& key, int64_t nowMs);
  int64_t delayAfter(int failures) const;

  ServerLoginPolicy policy_;
  std::mutex mutex_;
  std::map<PairKey, Pair> pairs_;             // under mutex_
  std::map<std::string, Address> addresses_;  // under mutex_
};
