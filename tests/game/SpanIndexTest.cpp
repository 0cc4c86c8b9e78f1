// The world view's order by x: the entries within a span are exactly those a walk of the list finds,
// in the list's order, and the order is made again only when the list changed.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

#include "host/game/HostSpanIndex.h"

namespace {

struct At {
  int x = 0;
};

std::vector<uint32_t> walk(const std::vector<At>& list, int lo, int hi) {
  std::vector<uint32_t> out;
  for (uint32_t i = 0; i < list.size(); ++i)
    if (list[i].x >= lo && list[i].x <= hi) out.push_back(i);
  return out;
}

int xOf(const At& a) { return a.x; }

}  // namespace

TEST(SpanIndex, FindsWhatAWalkFindsInTheListsOrder) {
  std::mt19937 rng(7);
  std::uniform_int_distribution<int> x(-200, 1600);
  std::vector<At> list(600);
  for (At& a : list) a.x = x(rng);
  list[10].x = list[11].x = list[12].x = 500;  // ties keep the list's order
  HostSpanIndex index;
  index.sync(list, 0, xOf);
  std::vector<uint32_t> got;
  const struct {
    int lo, hi;
  } spans[] = {{-80, 720}, {420, 1140}, {500, 500}, {1601, 2000}, {-1000, -201}, {-1000, 5000}, {10, 9}};
  for (const auto& s : spans) {
    index.within(s.lo, s.hi, got);
    EXPECT_EQ(got, walk(list, s.lo, s.hi)) << "span " << s.lo << " to " << s.hi;
  }
  std::vector<At> none;
  index.sync(none, 0, xOf);
  index.within(-1000, 1000, got);
  EXPECT_TRUE(got.empty());
}

TEST(SpanIndex, OrdersAgainOnlyWhenTheListChanged) {
  std::vector<At> list = {{300}, {100}, {200}};
  HostSpanIndex index;
  index.sync(list, 0, xOf);
  std::vector<uint32_t> got;
  for (int frame = 0; frame < 100; ++frame) index.sync(list, 0, xOf);
  EXPECT_EQ(index.builds(), 1u) << "steady frames reuse the order";

  list[0].x = 50;  // moved in place: seen through the stamp its writer bumps
  index.sync(list, 1, xOf);
  index.within(0, 150, got);
  EXPECT_EQ(got, (std::vector<uint32_t>{0, 1}));
  list.push_back({120});  // another length
  index.sync(list, 1, xOf);
  index.within(0, 150, got);
  EXPECT_EQ(got, (std::vector<uint32_t>{0, 1, 3}));
  std::vector<At> other = {{140}};  // other storage
  index.sync(other, 1, xOf);
  index.within(0, 150, got);
  EXPECT_EQ(got, (std::vector<uint32_t>{0}));
  EXPECT_EQ(index.builds(), 4u);
}
