// An item's options: those held in the item and those past them keep their order through writes,
// clears and writes again.
#include <gtest/gtest.h>

#include <vector>

#include "host/game/HostItem.h"

namespace {

// The params of the options in iteration order, -1 for an empty slot; and the same through [].
std::vector<int> params(const HostItemOptions& o) {
  std::vector<int> out;
  for (const auto& opt : o) out.push_back(opt ? opt->param() : -1);
  for (size_t i = 0; i < o.size(); ++i) EXPECT_EQ(o[i] ? o[i]->param() : -1, out[i]) << i;
  return out;
}

}  // namespace

TEST(ItemOptions, KeepTheirOrderAcrossTheHeldAndTheHeapPartsThroughClearsAndWritesAgain) {
  HostItemTemplates::clear();
  HostItemTemplates::addOption({0, "+#"});
  struct Case {
    std::vector<int> first, second;  // params written, then after a clear; -1 an unknown option
  } cases[] = {
      {{}, {}},
      {{1}, {2}},
      {{1, 2}, {3}},
      {{1, 2, 3}, {4, 5}},        // the first past the held ones
      {{1, -1, 3, 4, -1}, {6}},   // empty slots keep their places
      {{1}, {2, 3, 4, 5, 6, 7}},  // larger after smaller
  };
  for (const Case& c : cases) {
    HostItemOptions o;
    for (int p : c.first) o.push_back(p < 0 ? HostItemOption::make(9, 0) : HostItemOption::make(0, p));
    EXPECT_EQ(o.size(), c.first.size());
    EXPECT_EQ(o.empty(), c.first.empty());
    EXPECT_EQ(params(o), c.first);
    const HostItemOptions copy = o;
    o.clear();
    EXPECT_TRUE(o.empty());
    EXPECT_EQ(o.begin(), o.end());
    EXPECT_EQ(params(copy), c.first) << "a copy is its own";
    o.reserve(c.second.size());
    for (int p : c.second) o.push_back(HostItemOption::make(0, p));
    EXPECT_EQ(params(o), c.second) << "nothing of the first options is left";
  }
}
