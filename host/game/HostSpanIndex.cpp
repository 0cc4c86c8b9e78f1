// The entries of a list within a span of x, found by binary search over their order by x.
#include "host/game/HostSpanIndex.h"

#include <limits>

void HostSpanIndex::within(int lo, int hi, std::vector<uint32_t>& out) const {
  out.clear();
  if (hi < lo) return;
  auto first = std::lower_bound(byX_.begin(), byX_.end(), std::pair<int, uint32_t>{lo, 0});
  auto last = std::upper_bound(first, byX_.end(), std::pair<int, uint32_t>{hi, std::numeric_limits<uint32_t>::max()});
  for (auto it = first; it != last; ++it) out.push_back(it->second);
  std::sort(out.begin(), out.end());
}
