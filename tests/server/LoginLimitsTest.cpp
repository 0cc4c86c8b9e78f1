// Failed logins: one account's failures slow only that account from that address, with waits that
// grow; guessing across accounts locks the address, but not for the accounts that played from it.
#include <gtest/gtest.h>

#include "ServerTestSupport.h"
#include "server/ServerLoginLimits.h"
#include "server/ServerTexts.h"

using namespace ServerTest;
using Verdict = ServerLoginLimits::Verdict;

namespace {

constexpr const char* kHome = "10.0.0.7";
constexpr const char* kOther = "10.0.0.8";

ServerLoginPolicy policy() {
  ServerLoginPolicy p;
  p.freeFailures = 3;
  p.firstDelayMs = 1000;
  p.maxDelayMs = 16'000;
  p.maxAddressFailures = 20;
  p.windowMs = 60'000;
  p.lockMs = 300'000;
  p.forgetMs = 3'600'000;
  return p;
}

int64_t waitOf(ServerLoginLimits& l, const char* address, const char* account, int64_t now) {
  int64_t wait = -1;
  l.check(address, account, now, &wait);
  return wait;
}

}  // namespace

TEST(LoginLimits, WaitsBeginAfterTheFreeFailuresAndDoubleUpToTheCap) {
  struct Case {
    int failures;
    int64_t waitMs;
  };
  const Case cases[] = {{1, 0},    {2, 0},    {3, 0},      {4, 1000},   {5, 2000},
                        {6, 4000}, {7, 8000}, {8, 16'000}, {9, 16'000}, {40, 16'000}};
  for (const Case& c : cases) {
    ServerLoginLimits fresh(policy());
    int64_t t = kStartMs;
    for (int i = 0; i < c.failures; ++i) {
      t += waitOf(fresh, kHome, "demo", t);
      ASSERT_EQ(fresh.check(kHome, "demo", t), Verdict::Allowed) << c.failures << " failure " << i;
      fresh.failed(kHome, "demo", t);
    }
    EXPECT_EQ(waitOf(fresh, kHome, "demo", t), c.waitMs) << c.failures;
    EXPECT_EQ(fresh.check(kHome, "demo", t), c.waitMs ? Verdict::Delayed : Verdict::Allowed) << c.failures;
    if (c.waitMs) {
      EXPECT_EQ(fresh.check(kHome, "demo", t + c.waitMs - 1), Verdict::Delayed) << c.failures;
      EXPECT_EQ(fresh.check(kHome, "demo", t + c.waitMs), Verdict::Allowed) << c.failures;
    }
    // The wait is the pair's alone: the same account from elsewhere, and another account from here.
    EXPECT_EQ(fresh.check(kOther, "demo", t), Verdict::Allowed);
    EXPECT_EQ(fresh.check(kHome, "ban", t), Verdict::Allowed);
  }
}

TEST(LoginLimits, ACorrectLoginOrALongQuietStartsThePairAfresh) {
  ServerLoginLimits l(policy());
  int64_t t = kStartMs;
  for (int i = 0; i < 5; ++i) {
    t += waitOf(l, kHome, "demo", t);
    l.failed(kHome, "demo", t);
  }
  t += waitOf(l, kHome, "demo", t);
  l.succeeded(kHome, "demo", t);
  for (int i = 0; i < 3; ++i) l.failed(kHome, "demo", t);
  EXPECT_EQ(l.check(kHome, "demo", t), Verdict::Allowed) << "the free failures are there again";

  for (int i = 0; i < 3; ++i) l.failed(kHome, "demo", t);
  ASSERT_EQ(l.check(kHome, "demo", t), Verdict::Delayed);
  t += policy().forgetMs;
  l.failed(kHome, "demo", t);
  EXPECT_EQ(l.check(kHome, "demo", t), Verdict::Allowed) << "an hour later the count starts over";
}

TEST(LoginLimits, GuessingAcrossAccountsLocksTheAddressButNotForAccountsThatPlayedFromIt) {
  ServerLoginLimits l(policy());
  int64_t t = kStartMs;
  l.succeeded(kHome, "ban", t);
  bool locked = false;
  int n = 0;
  for (; n < 100 && !locked; ++n) locked = l.failed(kHome, ("ai-" + std::to_string(n)).c_str(), t + n);
  EXPECT_TRUE(locked);
  EXPECT_EQ(n, policy().maxAddressFailures);
  t += n;
  EXPECT_EQ(l.check(kHome, "demo", t), Verdict::AddressLocked);
  EXPECT_EQ(l.check(kHome, "ban", t), Verdict::Allowed) << "someone else's failures never refuse a player";
  EXPECT_EQ(l.check(kOther, "demo", t), Verdict::Allowed);
  EXPECT_EQ(l.check(kHome, "demo", t + policy().lockMs), Verdict::Allowed);
}

TEST(LoginLimits, OneAccountAloneCannotReachTheAddressLockWithinItsWindow) {
  // The pair's waits keep its failures per window far below the address's threshold.
  ServerLoginPolicy p;  // the server's defaults
  ServerLoginLimits l(p);
  int64_t t = kStartMs;
  bool locked = false;
  for (int i = 0; i < 200; ++i) {
    t += waitOf(l, kHome, "demo", t);
    locked = locked || l.failed(kHome, "demo", t);
  }
  EXPECT_FALSE(locked);
  EXPECT_EQ(l.check(kHome, "ban", t), Verdict::Allowed);
}

TEST(LoginLimits, TablesStayBoundedUnderAFloodOfAddressesAndAccounts) {
  ServerLoginPolicy p = policy();
  p.maxTracked = 64;
  ServerLoginLimits l(p);
  for (int i = 0; i < 5000; ++i) {
    const std::string a = "10.1." + std::to_string(i / 256) + "." + std::to_string(i % 256);
    l.failed(a, "acc-" + std::to_string(i), kStartMs + i);
  }
  // The most recent entries are still held.
  for (int i = 0; i < 3; ++i) l.failed("10.9.9.9", "demo", kStartMs + 6000);
  l.failed("10.9.9.9", "demo", kStartMs + 6000);
  EXPECT_EQ(l.check("10.9.9.9", "demo", kStartMs + 6000), Verdict::Delayed);
}

namespace {

// Logs in on a fresh connection; the refusal text, or "logged in".
std::string tryLogin(TestServer& s, const std::string& account, const std::string& password) {
  RawClient raw(s.port());
  raw.send(*loginMessage(account, password));
  auto failed = raw.waitFor(HostCmd::LOGIN_FAILED);  // an unknown account is hashed at full strength: slow under load
  return failed ? decodeText(failed->payload) : std::string("logged in");
}

}  // namespace

// The fault found in use: ten failures of one local client locked every player of the address out.
TEST(LoginLimitsSocket, OneAccountsFailuresNeverRefuseAnotherAccountOfTheSameAddress) {
  ManualClock clock;
  TestServer s(content(), testOptions(), &clock);
  const ServerLoginPolicy& p = s.server->options().loginLimits;
  for (int i = 0; i < 30; ++i) {
    EXPECT_EQ(tryLogin(s, kAccount, "sai"), ServerTexts::LOGIN_WRONG) << i << ": each try comes after its wait";
    clock.ms += p.maxDelayMs;
  }
  // Right after a failure, the account waits, even with the right password, which is not checked.
  EXPECT_EQ(tryLogin(s, kAccount, "sai"), ServerTexts::LOGIN_WRONG);
  EXPECT_EQ(tryLogin(s, kAccount, kPassword), ServerTexts::LOGIN_TOO_MANY);
  EXPECT_FALSE(s.server->world().isOnline(kCharId));
  // Another player of the same address gets in at once.
  RawClient other(s.port());
  other.send(*loginMessage("ban", kPassword));
  EXPECT_TRUE(waitUntil([&] { return s.server->world().isOnline(1002); }));
  // And the account itself once its wait is over.
  clock.ms += p.maxDelayMs;
  RawClient back(s.port());
  back.send(*loginMessage());
  EXPECT_TRUE(waitUntil([&] { return s.server->world().isOnline(kCharId); }));
}

TEST(LoginLimitsSocket, AnAccountThatPlayedFromTheAddressPassesItsLock) {
  ManualClock clock;
  ServerOptions o = testOptions();
  o.loginLimits.maxAddressFailures = 6;
  TestServer s(content(), o, &clock);
  {
    RawClient first(s.port());
    first.send(*loginMessage("ban", kPassword));
    ASSERT_TRUE(waitUntil([&] { return s.server->world().isOnline(1002); }));
  }
  ASSERT_TRUE(waitUntil([&] { return !s.server->world().isOnline(1002); }));
  std::string last;
  for (int i = 0; i < 6; ++i) last = tryLogin(s, "ai-" + std::to_string(i), "sai");
  EXPECT_EQ(last, ServerTexts::LOGIN_TOO_MANY);
  EXPECT_EQ(tryLogin(s, kAccount, kPassword), ServerTexts::LOGIN_TOO_MANY);
  RawClient again(s.port());
  again.send(*loginMessage("ban", kPassword));
  EXPECT_TRUE(waitUntil([&] { return s.server->world().isOnline(1002); }));
}
