// Fuzz target: a stream of every server message the client decodes (103, 104, -105, -51, -91 and any
// other code), queued and dispatched between frames of the real frame loop, with taps and keys mixed
// in. Nothing may escape the dispatcher, and the lists stay within their bounds.
// Input: records of a selector byte, a u16 length and that many bytes. Selector low 3 bits: 0 welfare,
// 1 news, 2 transport, 3 clan, 4 map-transport list, 5 frames with a tap, 6 a key, 7 the code in the
// first byte.
#include <cstdint>
#include <vector>

#include "features/TorvaneFeatures.h"
#include "fuzz/FuzzSupport.h"
#include "fuzz/MapTransHandler.h"
#include "host/HostHooks.h"
#include "host/input/HostCanvas.h"
#include "host/net/HostDispatcher.h"
#include "host/net/HostRequests.h"
#include "resources/mResources.h"
#include "screens/ClanMessage.h"
#include "screens/ClanPanelPage.h"
#include "features/FeatureHooks.h"
#include "screens/ScreenDecoders.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzHost& host = FuzzHost::get();
  static const bool registered = [] {
    mResources::loadLanguague(0);
    FeatureHooks::install(HostHooks::table());
    ScreenDecoders::registerHandlers();
    installMapTransHandler(fuzzPanel());
    ClanPanelPage::install(fuzzPanel());
    return true;
  }();
  (void)registered;
  host.reset();
  HostDispatcher::clearPending();
  HostDispatcher::readingPaused = false;
  TorvaneFeatures::closeView();
  TorvaneFeatures::bangTin.clear();
  TorvaneFeatures::phucLoiTabs.clear();
  TorvaneFeatures::selTab = 0;
  ClanMessage::vMessage.removeAllElements();

  static const int8_t kCodes[] = {TorvaneFeatures::CMD_PHUCLOI, TorvaneFeatures::CMD_BANGTIN,
                                  ScreenDecoders::CMD_TRANSPORT, ScreenDecoders::CMD_CLAN_MESSAGE, HostCmd::MAP_SELECT};
  FuzzInput in(data, size);
  int records = 0;
  while (!in.empty() && records++ < 64) {
    const int selector = in.u8();
    auto body = in.take(static_cast<size_t>(in.u16()));
    const int kind = selector & 7;
    if (kind < 5) {
      HostDispatcher::enqueue(
          std::make_unique<HostMessage>(kCodes[kind], std::vector<uint8_t>(body.begin(), body.end())));
      if (selector & 8) TorvaneFeatures::openPhucLoiOnReceive = true;
      if (selector & 16) TorvaneFeatures::openBangTinOnReceive = true;
    } else if (kind == 5) {
      if (body.size() >= 2) HostCanvas::onPointerPressed(body[0] * 3, body[1] * 2);
      host.frame();
      if (body.size() >= 4) HostCanvas::onPointerReleased(body[2] * 3, body[3] * 2);
      host.frames(1 + (selector >> 5));
    } else if (kind == 6) {
      HostCanvas::pressKey(body.empty() ? 5 : static_cast<int8_t>(body[0]));
      host.frame();
      HostCanvas::releaseKey(body.empty() ? 5 : static_cast<int8_t>(body[0]));
    } else {
      int8_t code = body.empty() ? 0 : static_cast<int8_t>(body[0]);
      std::vector<uint8_t> payload(body.begin() + (body.empty() ? 0 : 1), body.end());
      HostDispatcher::enqueue(std::make_unique<HostMessage>(code, std::move(payload)));
    }
    // Between frames, as the host does it.
    HostDispatcher::dispatchPending();
    host.frame();
    FUZZ_CHECK(ClanMessage::vMessage.size() <= ClanMessage::kMaxMessages, "the clan board holds at most 20");
    if (TorvaneFeatures::view == TorvaneFeatures::VIEW_PHUCLOI && !TorvaneFeatures::phucLoiTabs.empty())
      FUZZ_CHECK(TorvaneFeatures::selTab >= 0 &&
                     TorvaneFeatures::selTab < static_cast<int>(TorvaneFeatures::phucLoiTabs.size()),
                 "the selected welfare tab exists");
  }
  HostDispatcher::readingPaused = false;
  HostDispatcher::dispatchPending(1 << 20);
  FUZZ_CHECK(HostDispatcher::pendingCount() == 0, "every queued message is dispatched");
  return 0;
}
