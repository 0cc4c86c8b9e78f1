// Dispatcher routing and error handling; the request service over the test connection.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "host/game/HostCharacter.h"
#include "host/net/HostDispatcher.h"
#include "host/net/HostRequests.h"
#include "host/net/HostSession.h"

// Four messages go through dispatch in turn. The whole one appends 7 to seen. The two cut short
// make readInt throw inside their handlers, and dispatch absorbs that; code 55 gets no handler
// here and must pass quietly too. Only -24 is given a failure handler, so the cut 104 message adds
// nothing to failures and the count ends at 1.
TEST(HostDispatcher, RoutesByCommandAndDropsAMessageWhoseHandlerFails) {
  std::vector<int> seen;
  HostDispatcher::registerHandler(104, [&](HostMessage& m) { seen.push_back(m.reader().readInt()); });
  int failures = 0;
  HostDispatcher::registerHandler(-24, [](HostMessage& m) { m.reader().readInt(); });
  HostDispatcher::registerFailureHandler(-24, [&] { ++failures; });

  HostMessage ok(104, {0, 0, 0, 7});
  HostMessage cut(104, {0, 0});
  HostMessage mapInfo(-24, {1});
  HostMessage unknown(55, {});
  HostDispatcher::dispatch(ok);
  EXPECT_NO_THROW(HostDispatcher::dispatch(cut));
  EXPECT_NO_THROW(HostDispatcher::dispatch(mapInfo));
  EXPECT_NO_THROW(HostDispatcher::dispatch(unknown));
  EXPECT_EQ(seen, std::vector<int>{7});
  EXPECT_EQ(failures, 1);
}

// Each lambda appends its own number, so ran shows which handler a dispatch reached.
TEST(HostDispatcher, ASecondHandlerForACodeIsRefusedUnlessReplacementIsAsked) {
  std::vector<int> ran;
  HostMessage msg(7);
  ASSERT_TRUE(HostDispatcher::registerHandler(7, [&](HostMessage&) { ran.push_back(1); }));
  // A debug build stops at the wiring fault; a release build logs it and keeps the first handler.
  EXPECT_DEBUG_DEATH(EXPECT_FALSE(HostDispatcher::registerHandler(7, [&](HostMessage&) { ran.push_back(2); })),
                     "second handler");
  // Where a death is expected, the statement above runs in a child process, so in either build
  // this process still holds the first handler and 1 is appended.
  HostDispatcher::dispatch(msg);
  EXPECT_EQ(ran, std::vector<int>{1});

  EXPECT_TRUE(HostDispatcher::registerHandler(
      7, [&](HostMessage&) { ran.push_back(3); }, HostDispatcher::Replace::yes));
  HostDispatcher::dispatch(msg);
  EXPECT_EQ(ran, (std::vector<int>{1, 3}));

  // Unregistering frees the code, so the plain registration below succeeds without Replace::yes.
  HostDispatcher::unregisterHandler(7);
  EXPECT_FALSE(HostDispatcher::hasHandler(7));
  EXPECT_TRUE(HostDispatcher::registerHandler(7, [&](HostMessage&) { ran.push_back(4); }));
  HostDispatcher::dispatch(msg);
  EXPECT_EQ(ran, (std::vector<int>{1, 3, 4}));
}

TEST(HostDispatcher, QueueIsDispatchedInOrderAndBoundedPerCall) {
  std::vector<int8_t> order;
  for (int8_t c : {1, 2, 3}) HostDispatcher::registerHandler(c, [&order, c](HostMessage&) { order.push_back(c); });
  // Code 1 is queued twice: messages that share a code stay separate and keep their places.
  for (int8_t c : {1, 2, 3, 1}) HostDispatcher::enqueue(std::make_unique<HostMessage>(c));
  // A paused call handles nothing and drops nothing: all four messages remain for the later calls,
  // which take three and then the last one.
  HostDispatcher::readingPaused = true;
  EXPECT_EQ(HostDispatcher::dispatchPending(), 0);
  HostDispatcher::readingPaused = false;
  EXPECT_EQ(HostDispatcher::dispatchPending(3), 3);
  EXPECT_EQ(HostDispatcher::pendingCount(), 1u);
  EXPECT_EQ(HostDispatcher::dispatchPending(), 1);
  EXPECT_EQ(order, (std::vector<int8_t>{1, 2, 3, 1}));
}

// The wait on the network's answer ends when the reader queues a message, not at its bound.
TEST(HostDispatcher, WaitForPendingEndsWhenAMessageIsQueued) {
  HostDispatcher::clearPending();
  EXPECT_FALSE(HostDispatcher::waitForPending(0)) << "nothing queued";
  HostDispatcher::enqueue(std::make_unique<HostMessage>(1));
  EXPECT_TRUE(HostDispatcher::waitForPending(0)) << "already queued";
  HostDispatcher::clearPending();

  // The reader queues while the game thread waits with a bound far beyond the test's own time-out.
  std::atomic<bool> waiting{false};
  // The thread spins until the flag is set just before the wait, so the enqueue may land before or
  // during the wait; either way the result must be true.
  std::thread reader([&] {
    while (!waiting.load()) std::this_thread::yield();
    HostDispatcher::enqueue(std::make_unique<HostMessage>(2));
  });
  waiting = true;
  EXPECT_TRUE(HostDispatcher::waitForPending(3'600'000));
  // Joined before the flag leaves scope, as the thread reads it by reference and destroying a
  // joinable std::thread terminates the process.
  reader.join();
  // The wait only reports the message; it does not take it off the queue.
  EXPECT_EQ(HostDispatcher::pendingCount(), 1u);
  HostDispatcher::clearPending();
}

TEST(HostRequests, PayloadsOfTheHostRequests) {
  TestConnection conn;
  HostSession::connection = &conn;
  auto me = std::make_unique<HostCharacter>();
  me->x = 300, me->y = -2;
  HostCharacter::setMe(std::move(me));
  auto& r = HostRequests::instance();
  // Here 7 goes out as one byte and the final -1 adds nothing. In the next call -1 becomes 0xFF
  // and 0x1234 follows as two bytes, high byte first.
  r.useItem(0, 1, 7, -1);
  r.useItem(0, 1, -1, 0x1234);
  r.requestMapSelect(3);
  r.pickItem(513);
  r.requestChangeZone(4, -1);
  // The position goes out as two shorts: 300 is 0x012C and -2 is 0xFFFE.
  r.charMove();
  r.magicTree(1);
  r.transportNow();
  struct Expect {
    int8_t cmd;
    std::vector<uint8_t> payload;
  } expected[] = {{-43, {0, 1, 7}}, {-43, {0, 1, 0xFF, 0x12, 0x34}}, {-91, {3}}, {-20, {0x02, 0x01}},
                  {21, {4}},        {-7, {0x01, 0x2C, 0xFF, 0xFE}},  {-34, {1}}, {-105, {}}};
  // Stops on a differing count, since the loop below indexes expected by the number of messages
  // sent.
  ASSERT_EQ(conn.sent.size(), std::size(expected));
  for (size_t i = 0; i < conn.sent.size(); ++i) {
    EXPECT_EQ(conn.sent[i].cmd, expected[i].cmd) << i;
    EXPECT_EQ(conn.sent[i].payload, expected[i].payload) << i;
  }
  // The connection is a local of this test, so the shared pointer is reset before it goes out of
  // scope.
  HostSession::connection = nullptr;
}

TEST(HostRequests, NothingIsUsedWhileDeadAndFailedSendsAreSwallowed) {
  TestConnection conn;
  HostSession::connection = &conn;
  auto me = std::make_unique<HostCharacter>();
  me->state = HostCharacter::STATE_DEAD;
  HostCharacter::setMe(std::move(me));
  HostRequests::instance().useItem(0, 1, 2, -1);
  EXPECT_TRUE(conn.sent.empty());
  // From here every send fails, and the last call has no connection at all; neither error may
  // reach the caller.
  conn.failSends = true;
  auto msg = std::make_unique<HostMessage>(103);
  EXPECT_NO_THROW(HostRequests::instance().sendFeatureMessage(std::move(msg)));
  HostSession::connection = nullptr;
  EXPECT_NO_THROW(HostRequests::instance().sendFeatureMessage(std::make_unique<HostMessage>(104)));
}
