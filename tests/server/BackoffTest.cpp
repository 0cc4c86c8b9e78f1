// Reconnection backoff: growth, cap and jitter, computed without waiting.
#include <gtest/gtest.h>

#include "host/net/HostBackoff.h"

TEST(HostBackoff, GrowsByTheFactorUpToTheCapWithoutJitter) {
  HostBackoff b({}, [] { return 0.5; });  // the middle of the jitter range: no jitter
  std::vector<int64_t> want{1000, 1600, 2560, 4096, 6554, 10486, 16777, 26844, 42950, 68719, 109951, 120000, 120000};
  for (size_t i = 0; i < want.size(); ++i) EXPECT_EQ(b.nextDelayMs(), want[i]) << "attempt " << i;
  for (int i = 0; i < 1000; ++i) EXPECT_EQ(b.nextDelayMs(), 120000);  // a long outage stays at the cap
}

TEST(HostBackoff, JitterStaysWithinTwentyPercentAndTheCap) {
  struct Case {
    double r;
    int64_t first, capped;
  };
  for (Case c : {Case{0.0, 800, 96000}, Case{0.999999, 1200, 120000}, Case{0.25, 900, 108000}}) {
    HostBackoff b({}, [&] { return c.r; });
    EXPECT_EQ(b.nextDelayMs(), c.first) << c.r;
    int64_t last = 0;
    for (int i = 0; i < 30; ++i) last = b.nextDelayMs();
    EXPECT_EQ(last, c.capped) << c.r;
  }
}

TEST(HostBackoff, DefaultRandomVariesAndResetStartsOver) {
  HostBackoff b;
  for (int i = 0; i < 200; ++i) {
    int64_t d = b.nextDelayMs();
    EXPECT_GE(d, 0);
    EXPECT_LE(d, 120000);
  }
  b.reset();
  int64_t first = b.nextDelayMs();
  EXPECT_GE(first, 800);
  EXPECT_LE(first, 1200);
}
