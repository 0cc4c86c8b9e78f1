// HostSpanIndex: the entries of a list ordered by their x, so that the world view finds the ones on
// screen with two binary searches instead of a walk of the whole map's list. The order is made again
// only when the list changed: another stamp (bumped by whoever moves, adds or removes entries in
// place), another length or other storage. Its buffers keep their capacity, so a steady frame
// allocates nothing.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

class HostSpanIndex {
 public:
  template <class List, class XOf>
  void sync(const List& list, uint64_t stamp, XOf xOf) {
    if (stamp == stamp_ && list.size() == size_ && static_cast<const void*>(list.data()) == data_) return;
    byX_.clear();
    for (size_t i = 0; i < list.size(); ++i) byX_.emplace_back(xOf(list[i]), static_cast<uint32_t>(i));
    std::sort(byX_.begin(), byX_.end());
    stamp_ = stamp, size_ = list.size(), data_ = list.data();
    ++builds_;
  }

  // The indices of the entries whose x is within [lo, hi], in the list's order (the order they are
  // drawn in), into out.
  void within(int lo, int hi, std::vector<uint32_t>& out) const;

  uint64_t builds() const { return builds_; }  // how often the order was made

 private:
  std::vector<std::pair<int, uint32_t>> byX_;  // (x, index in the list), by x
  uint64_t stamp_ = ~uint64_t{0};
  size_t size_ = 0;
  const void* data_ = nullptr;
  uint64_t builds_ = 0;
};
