// Every view's steady frame allocates nothing: after a warm-up, fifteen seconds of frames (so every
// once-a-second rebuild of a caption is among them) are counted with the replaced operator new.
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>

#include "bench/BenchHost.h"
#include "bench/BenchScenes.h"
#include "tests/support/AllocationCounter.h"

namespace {

constexpr int kCountedFrames = 15 * 1000 / BenchHost::kFrameMillis;

std::vector<std::string> sceneNames() {
  std::vector<std::string> names;
  for (const BenchScene& s : benchScenes()) names.push_back(s.name);
  return names;
}

std::string testName(const ::testing::TestParamInfo<std::string>& info) {
  std::string n = info.param;
  for (char& c : n)
    if (c == '/') c = '_';
  return n;
}

}  // namespace

// Without this the other tests would pass against the standard operator new.
TEST(AllocationCounter, CountsEveryNew) {
  AllocationCounter::Scope scope;
  auto text = std::make_unique<std::string>(100, 'x');
  auto numbers = std::make_unique<int[]>(10);
  numbers[9] = (*text)[99];
  AllocationCounter::Reading r = scope.read();
  EXPECT_EQ(numbers[9], 'x');
  EXPECT_GE(r.count, 3u);
  EXPECT_GE(r.bytes, 100u + sizeof(std::string) + 10 * sizeof(int));
}

// The client's steady-frame test counts the game thread's share while other threads allocate.
TEST(AllocationCounter, AThreadScopeCountsOnlyItsOwnThread) {
  std::atomic<bool> go{false};
  std::thread other([&] {
    while (!go.load()) std::this_thread::yield();
    auto text = std::make_unique<std::string>(200, 'y');
    (void)text;
  });
  AllocationCounter::Scope mine(AllocationCounter::Scope::Of::thisThread);
  AllocationCounter::Scope all;
  go = true;
  other.join();
  EXPECT_EQ(mine.read().count, 0u);
  EXPECT_GE(all.read().bytes, 200u);
}

class SteadyFrame : public ::testing::TestWithParam<std::string> {};

TEST_P(SteadyFrame, AllocatesNothing) {
  BenchHost& h = benchHost();
  const BenchScene* scene = findBenchScene(GetParam());
  ASSERT_NE(scene, nullptr);
  startScene(h, *scene);
  AllocationCounter::Scope scope;
  for (int i = 0; i < kCountedFrames; ++i) scene->frame(h);
  AllocationCounter::Reading r = scope.read();
  EXPECT_EQ(r.bytes, 0u) << r.count << " allocations in " << kCountedFrames << " frames";
  // The view is still what was set up: a view that stopped drawing would allocate nothing too.
  EXPECT_TRUE(sceneShows(h, *scene)) << "no \"" << scene->shows << "\" in the last frame";
}

INSTANTIATE_TEST_SUITE_P(Views, SteadyFrame, ::testing::ValuesIn(sceneNames()), testName);
