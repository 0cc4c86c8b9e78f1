// Fuzz target: the news data (104) through the dispatcher, then frames of the news board.
// Input: a control byte (bit 0 open on receive, bit 1 board already open, bits 2-4 frames, bits 5-7
// selected article), then the payload.
#include <cstdint>
#include <vector>

#include "features/TorvaneFeatures.h"
#include "fuzz/FuzzSupport.h"
#include "fuzz/WireModel.h"
#include "host/net/HostDispatcher.h"
#include "host/text/HostText.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzHost& host = FuzzHost::get();
  static const bool registered = (TorvaneFeatures::registerHandlers(), true);
  (void)registered;
  host.reset();
  FuzzInput in(data, size);
  const int control = in.u8();
  auto payload = in.rest();

  using TF = TorvaneFeatures;
  TF::closeView();
  // A board left from before: a short payload must leave it as it was.
  TF::bangTin.assign(1, TF::BangTinEntry{-7, "cũ", "cũ"});
  TF::openBangTinOnReceive = (control & 1) != 0;
  if (control & 2) {
    TF::openView(TF::VIEW_BANGTIN);
    TF::selectNews((control >> 5) & 7);  // clamps to the old list, as a tap would
  }

  // What the payload holds completely, read independently.
  WireModel m(payload);
  m.s8();
  const int count = m.u8();
  const bool headerOk = m.ok();
  std::vector<int32_t> ids;
  for (int i = 0; m.ok() && i < count; ++i) {
    int32_t id = m.s32();
    m.str();
    m.str();
    if (m.ok()) ids.push_back(id);
  }
  const bool complete = m.ok();

  HostMessage msg(TF::CMD_BANGTIN, std::vector<uint8_t>(payload.begin(), payload.end()));
  HostDispatcher::dispatch(msg);  // never throws: a decoder error is caught and logged there

  if (!headerOk) {
    FUZZ_CHECK(TF::bangTin.size() == 1 && TF::bangTin[0].id == -7, "a payload without header keeps the old list");
  } else {
    FUZZ_CHECK(TF::bangTin.size() == ids.size(), "the list holds exactly the complete articles");
    for (size_t i = 0; i < ids.size(); ++i) {
      FUZZ_CHECK(TF::bangTin[i].id == ids[i], "articles in message order");
      FUZZ_CHECK(HostText::isValidUtf8(TF::bangTin[i].title) && HostText::isValidUtf8(TF::bangTin[i].info),
                 "decoded texts are valid UTF-8");
    }
  }
  if (control & 1) {
    FUZZ_CHECK(TF::openBangTinOnReceive == !complete, "the open-on-receive flag is cleared only by a whole message");
    if (complete) FUZZ_CHECK(TF::view == TF::VIEW_BANGTIN, "a whole reply opens the board");
  }
  host.frames((control >> 2) & 7);
  if (TF::view == TF::VIEW_BANGTIN && !TF::bangTin.empty())
    FUZZ_CHECK(TF::selTab >= 0 && TF::selTab < static_cast<int>(TF::bangTin.size()), "selection inside the list");
  return 0;
}
