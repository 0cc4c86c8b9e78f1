// The toolkit's task runner: waits on the virtual clock, replacement, cancelling, errors.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "host/toolkit/HostTaskRunner.h"
#include "host/util/HostClock.h"

namespace {

std::vector<std::string> trace;

// The name is taken by value so that it lives in the coroutine's frame; a reference to the
// caller's temporary would dangle after the first wait.
HostTaskRunner::Task steps(std::string name, int64_t wait) {
  trace.push_back(name + " start");
  co_await HostTaskRunner::sleep(wait);
  trace.push_back(name + " after " + std::to_string(wait));
  co_await HostTaskRunner::sleep(wait);
  trace.push_back(name + " end");
}

HostTaskRunner::Task failing() {
  co_await HostTaskRunner::sleep(10);
  throw std::runtime_error("broken step");
}

HostTaskRunner::Task selfCancelling() {
  trace.push_back("self");
  HostTaskRunner::cancel("self");
  // Cancelling does not cut off the running step; the task stops at this wait and is not resumed,
  // even with a wait of 0.
  co_await HostTaskRunner::sleep(0);
  trace.push_back("never");
}

TEST(HostTaskRunner, StepsRunInPumpsOnceTheirWaitIsOver) {
  HostVirtualClock& clock = HostClock::useVirtual();
  HostTaskRunner::start("a", steps("a", 100));
  EXPECT_EQ(trace, std::vector<std::string>{"a start"});  // the first step runs at once
  // At 99 ms the task must stay asleep, and at exactly 100 it is due.
  clock.advance(99);
  HostTaskRunner::pump();
  EXPECT_EQ(trace.size(), 1u);
  clock.advance(1);
  HostTaskRunner::pump();
  EXPECT_EQ(trace.back(), "a after 100");
  clock.advance(500);
  HostTaskRunner::pump();
  EXPECT_EQ(trace.back(), "a end");
  EXPECT_FALSE(HostTaskRunner::isRunning("a"));
  HostClock::use(nullptr);
}

TEST(HostTaskRunner, StartingUnderTheSameNameReplacesAndCancelStops) {
  HostVirtualClock& clock = HostClock::useVirtual();
  HostTaskRunner::start("a", steps("a", 100));
  // The runner's key is "a" but the trace label is "b", which shows which of the two tasks went
  // on.
  HostTaskRunner::start("a", steps("b", 100));
  HostTaskRunner::start("c", steps("c", 100));
  HostTaskRunner::cancel("c");
  clock.advance(1000);
  HostTaskRunner::pump();
  // The second pump adds nothing: the next wait counts from the resumption at 1000, not from the
  // time the first wait was due.
  HostTaskRunner::pump();
  EXPECT_EQ(trace, (std::vector<std::string>{"a start", "b start", "c start", "b after 100"}));
  HostClock::use(nullptr);
}

TEST(HostTaskRunner, AnErrorEndsOnlyItsTaskAndATaskMayEndItself) {
  HostVirtualClock& clock = HostClock::useVirtual();
  HostTaskRunner::start("bad", failing());
  HostTaskRunner::start("self", selfCancelling());
  HostTaskRunner::start("ok", steps("ok", 10));
  clock.advance(10);
  // Both "bad" and "ok" are due in this pump. The exception must not keep "ok" from its step,
  // after which "ok" waits until 20 ms and so still counts as running.
  HostTaskRunner::pump();
  EXPECT_FALSE(HostTaskRunner::isRunning("bad"));
  EXPECT_FALSE(HostTaskRunner::isRunning("self"));
  EXPECT_TRUE(HostTaskRunner::isRunning("ok"));
  EXPECT_EQ(trace, (std::vector<std::string>{"self", "ok start", "ok after 10"}));
  HostClock::use(nullptr);
}

}  // namespace
