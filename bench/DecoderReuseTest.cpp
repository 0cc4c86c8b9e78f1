// The welfare decoder writes a new message over the storage of the last one: whatever the shapes of
// the two, and wherever the new one is cut, the list is exactly what a first decoding gives, and an
// item that someone still holds is never written over.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "bench/BenchHost.h"
#include "bench/BenchScenes.h"
#include "bench/BenchWire.h"
#include "features/TorvaneFeatures.h"
#include "host/net/HostMessage.h"

namespace {

using TF = TorvaneFeatures;

struct Shape {
  int tabs, mocs, items, options;
  std::string name;  // of every milestone; the texts of the items take its first bytes too
};

// Every field varies with the record's place, so a field left over from an older record shows.
Bytes welfare(const Shape& s) {
  Bytes b;
  b.s8(0).u8(s.tabs);
  for (int t = 0; t < s.tabs; ++t) {
    const int idTab = 10 + t;
    b.str(s.name + " tab " + std::to_string(t)).s32(t).s32(idTab).str(std::to_string(t)).s32(-t).str(s.name);
    b.u8(s.mocs + 1);
    for (int m = 0; m < s.mocs; ++m) {
      if (m == 1) b.s32(1).s32(idTab + 1);  // an entry of another tab
      b.s32(m % 3).s32(idTab).s32(t * 100 + m).s32(m).str(s.name + std::to_string(m)).s32(m * 7).s8(m % 4).s32(m * 5);
      const int items = (m + t) % 2 ? s.items : s.items / 2;
      b.s32(items);
      for (int k = 0; k < items; ++k) {
        b.s16(1 + (k + m) % 4).s32(k * 11 + m).str(s.name.substr(0, static_cast<size_t>(k))).str(k % 2 ? "" : "c");
        b.u8(s.options);
        for (int o = 0; o < s.options; ++o) b.u8((o + k) % 3).s32(o * 13 + m);
      }
    }
    if (s.mocs < 2) b.s32(1).s32(idTab + 1);
  }
  return b;
}

// The whole list as text, every field of every record.
std::string dump() {
  std::string out;
  for (const auto& tab : TF::phucLoiTabs) {
    out += "T " + tab.name + "|" + std::to_string(tab.maxTab) + "|" + std::to_string(tab.idTab) + "|" + tab.info + "|" +
           std::to_string(tab.action) + "|" + tab.tichLuy + "\n";
    for (const auto& m : tab.mocs) {
      out += " M " + std::to_string(m.index) + "|" + std::to_string(m.tabId) + "|" + std::to_string(m.id) + "|" +
             m.name + "|" + std::to_string(m.maxCount) + "|" + std::to_string(m.active) + "|" +
             std::to_string(m.count) + "|" + std::to_string(m.received) + "\n";
      for (const auto& it : m.items) {
        out += "  I " + (it->template_ ? it->template_->name : "-") + "|" + std::to_string(it->quantity) + "|" +
               it->info + "|" + it->content + "|" + std::to_string(it->bagIndex);
        for (const auto& o : it->options) {
          out += '|';
          out += o ? o->optionText() : "-";
        }
        out += "\n";
      }
    }
  }
  return out;
}

// The list and whether the decoder failed, from a first decoding of bytes.
std::pair<std::string, bool> decode(const std::vector<uint8_t>& bytes) {
  HostMessage msg(TF::CMD_PHUCLOI, bytes);
  bool failed = false;
  try {
    TF::onPhucLoi(msg);
  } catch (const HostReadError&) {
    failed = true;
  }
  return {dump(), failed};
}

std::pair<std::string, bool> decodeFirst(const std::vector<uint8_t>& bytes) {
  TF::phucLoiTabs.clear();
  return decode(bytes);
}

class DecoderReuse : public ::testing::Test {
 protected:
  DecoderReuse() {
    benchHost();
    BenchWire::installItemData();
    TF::closeView();
    TF::openPhucLoiOnReceive = false;
  }
};

}  // namespace

TEST_F(DecoderReuse, EveryShapeAfterEveryShapeDecodesAsAFirstMessage) {
  const std::vector<Shape> shapes = {
      {3, 4, 4, 2, "Nạp tích lũy nhận quà lớn"},  // texts longer than the small-string buffer
      {1, 1, 1, 0, "a"},
      {4, 6, 6, 3, "Phần thưởng\xff"},  // invalid UTF-8: replaced
      {2, 3, 2, 5, ""},
      {0, 0, 0, 0, ""},
  };
  for (const Shape& before : shapes) {
    for (const Shape& now : shapes) {
      SCOPED_TRACE(before.name + " then " + now.name);
      const std::vector<uint8_t> bytes = welfare(now).data;
      const auto expected = decodeFirst(bytes);
      ASSERT_FALSE(expected.second);
      decodeFirst(welfare(before).data);
      EXPECT_EQ(decode(bytes), expected);
    }
  }
}

TEST_F(DecoderReuse, AMessageCutAnywhereAfterAWholeOneKeepsWhatAFirstDecodingKeeps) {
  const std::vector<uint8_t> full = welfare({3, 4, 4, 2, "Mốc nạp thẻ tháng mười hai"}).data;
  const std::vector<uint8_t> bigger = welfare({4, 6, 6, 3, "Quà đăng nhập mỗi ngày"}).data;
  for (size_t n = 0; n < full.size(); ++n) {
    SCOPED_TRACE(testing::Message() << "cut at " << n);
    const std::vector<uint8_t> cut(full.begin(), full.begin() + static_cast<std::ptrdiff_t>(n));
    const auto expected = decodeFirst(cut);
    EXPECT_TRUE(expected.second);
    decodeFirst(bigger);
    const std::string old = dump();
    const auto got = decode(cut);
    EXPECT_TRUE(got.second);
    // Cut before the tab count, the old list stays as it was.
    EXPECT_EQ(got.first, n < 2 ? old : expected.first);
  }
}

TEST_F(DecoderReuse, AnItemHeldOutsideTheListIsNeverWrittenOver) {
  const std::vector<uint8_t> first = welfare({2, 3, 4, 2, "Cũ"}).data;
  decodeFirst(first);
  const std::string before = dump();
  HostItemPtr held = TF::phucLoiTabs[1].mocs[2].items[1];
  const HostItem copy = *held;
  decode(welfare({2, 3, 4, 2, "Mới hơn hẳn"}).data);
  EXPECT_NE(dump(), before);
  EXPECT_EQ(held->quantity, copy.quantity);
  EXPECT_EQ(held->info, copy.info);
  EXPECT_EQ(held->template_, copy.template_);
  ASSERT_EQ(held->options.size(), copy.options.size());
  for (size_t i = 0; i < copy.options.size(); ++i) EXPECT_EQ(held->options[i].has_value(), copy.options[i].has_value());
  for (const auto& tab : TF::phucLoiTabs)
    for (const auto& m : tab.mocs)
      for (const auto& it : m.items) EXPECT_NE(it.get(), held.get());
}
