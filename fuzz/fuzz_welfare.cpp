// Fuzz target: the welfare data (103) through the dispatcher, then frames of the welfare panel with
// the pointer resting on a fuzzed spot (item popup, buttons).
// Input: a control byte (bit 0 open on receive, bit 1 panel already open, bits 2-4 frames, bits 5-7
// selected tab), the hover x and y (one byte each, doubled), then the payload.
#include <cstdint>
#include <vector>

#include "features/TorvaneFeatures.h"
#include "fuzz/FuzzSupport.h"
#include "fuzz/WireModel.h"
#include "host/input/HostCanvas.h"
#include "host/net/HostDispatcher.h"

namespace {

// Decodes the payload twice, once with a small independent model and once through the dispatcher,
// then compares the two. The model keeps just what the checks need: tab ids, milestone indexes and
// option counts. It also notes whether the header and the whole message could be read, which
// decides the checks that apply. Drawing comes last, over whatever list the message left.
struct ModelMoc {
  int index;
  std::vector<int> optionCounts;  // one per item
};
struct ModelTab {
  int idTab;
  std::vector<ModelMoc> mocs;
};

// Reads one item record; false when it is not complete.
bool modelItem(WireModel& m, int& options) {
  m.s16();
  m.s32();
  m.str();
  m.str();
  options = m.u8();
  // The count comes from the input, so the loop also stops at the first failed read.
  for (int i = 0; m.ok() && i < options; ++i) {
    m.u8();
    m.s32();
  }
  return m.ok();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzHost& host = FuzzHost::get();
  static const bool registered = (TorvaneFeatures::registerHandlers(), true);
  (void)registered;
  host.reset();
  FuzzInput in(data, size);
  const int control = in.u8();
  // x covers 100 to 610 and y covers -100 to 410; a byte of 110 gives y = 120.
  const int hoverX = in.u8() * 2 + 100, hoverY = in.u8() * 2 - 100;
  auto payload = in.rest();

  using TF = TorvaneFeatures;
  TF::closeView();
  // A single tab with id -7 marks the old list, so a later check can tell whether it was replaced.
  TF::phucLoiTabs.assign(1, TF::PhucLoiTab{});
  TF::phucLoiTabs[0].idTab = -7;
  TF::openPhucLoiOnReceive = (control & 1) != 0;
  TF::selTab = (control >> 5) & 7;
  if (control & 2) TF::openView(TF::VIEW_PHUCLOI);
  // Taken after openView, so any change made by opening the panel is part of the baseline.
  const int selBefore = TF::selTab;

  WireModel m(payload);
  m.s8();
  const int tabCount = m.u8();
  const bool headerOk = m.ok();
  std::vector<ModelTab> tabs;
  for (int t = 0; m.ok() && t < tabCount; ++t) {
    ModelTab tab;
    m.str();
    m.s32();
    tab.idTab = m.s32();
    m.str();
    m.s32();
    m.str();
    const int entries = m.u8();
    for (int j = 0; m.ok() && j < entries; ++j) {
      m.s32();
      // An entry of another tab ends after its two ids; reading further would misalign everything
      // behind it. Its position still counts: with three entries and the middle one foreign, the
      // kept indexes are 0 and 2.
      if (m.s32() != tab.idTab) continue;
      ModelMoc moc{j, {}};
      m.s32();
      m.s32();
      m.str();
      m.s32();
      m.s8();
      m.s32();
      // The count is signed: a negative one gives no items, and a huge one ends when the payload
      // runs out.
      const int32_t k = m.s32();
      for (int32_t i = 0; m.ok() && i < k; ++i) {
        int options = 0;
        if (modelItem(m, options)) moc.optionCounts.push_back(options);
      }
      if (m.ok()) tab.mocs.push_back(std::move(moc));
    }
    // A tab cut short is dropped whole, while complete tabs before it stay expected.
    if (m.ok()) tabs.push_back(std::move(tab));
  }
  const bool complete = m.ok();

  HostMessage msg(TF::CMD_PHUCLOI, std::vector<uint8_t>(payload.begin(), payload.end()));
  HostDispatcher::dispatch(msg);

  if (!headerOk) {
    FUZZ_CHECK(TF::phucLoiTabs.size() == 1 && TF::phucLoiTabs[0].idTab == -7,
               "a payload without header keeps the old list");
  } else {
    FUZZ_CHECK(TF::phucLoiTabs.size() == tabs.size(), "the list holds exactly the complete tabs");
    for (size_t t = 0; t < tabs.size(); ++t) {
      const auto& got = TF::phucLoiTabs[t];
      FUZZ_CHECK(got.idTab == tabs[t].idTab, "tabs in message order");
      FUZZ_CHECK(got.mocs.size() == tabs[t].mocs.size(), "a tab keeps exactly its milestones");
      for (size_t j = 0; j < got.mocs.size(); ++j) {
        FUZZ_CHECK(got.mocs[j].index == tabs[t].mocs[j].index, "the index counts skipped entries");
        FUZZ_CHECK(got.mocs[j].items.size() == tabs[t].mocs[j].optionCounts.size(), "a milestone keeps its items");
        // The pointer is tested before its options are read.
        for (size_t k = 0; k < got.mocs[j].items.size(); ++k)
          FUZZ_CHECK(got.mocs[j].items[k] &&
                         got.mocs[j].items[k]->options.size() == static_cast<size_t>(tabs[t].mocs[j].optionCounts[k]),
                     "an item has one slot per option");
      }
    }
  }
  if (complete) {
    // With two tabs, a selection of 5 becomes 0 and 1 stays; with no tabs it becomes 0.
    FUZZ_CHECK(TF::selTab == (selBefore >= static_cast<int>(tabs.size()) ? 0 : selBefore), "selTab clamped");
    if (control & 1)
      FUZZ_CHECK(!TF::openPhucLoiOnReceive && TF::view == TF::VIEW_PHUCLOI, "a whole reply opens the panel");
  } else {
    // The list may already hold the complete tabs here, yet the selection must not move.
    FUZZ_CHECK(TF::selTab == selBefore, "a failed message leaves the selection");
    if (control & 1) FUZZ_CHECK(TF::openPhucLoiOnReceive, "a failed message leaves the open-on-receive flag");
  }
  HostCanvas::onPointerMoved(hoverX, hoverY);
  host.frames((control >> 2) & 7);
  return 0;
}
