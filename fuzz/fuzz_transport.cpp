// Fuzz target: the transport start (-105) through the dispatcher, then the trip's frames with the
// speed-up offered, confirmed or refused.
// Input: a control byte (bit 0 gems, bits 1-2 speed-up action, bits 3-7 frames x 8), the seconds to
// advance per frame, then the payload.
#include <algorithm>
#include <cstdint>
#include <vector>

#include "fuzz/FuzzSupport.h"
#include "host/game/HostCharacter.h"
#include "host/input/HostCanvas.h"
#include "host/net/HostDispatcher.h"
#include "resources/mResources.h"
#include "screens/ScreenDecoders.h"
#include "screens/TransportScr.h"

// Sends one start message through the real dispatcher and compares the resulting scene with the
// bytes sent. Then it applies one speed-up action and runs frames while moving the host's clock.
// Commands recorded along the way are counted at the end, so a request repeated by a later frame
// would show. The host is reset first, because the screens and character are shared between
// inputs.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzHost& host = FuzzHost::get();
  static const bool registered = (mResources::loadLanguague(0), ScreenDecoders::registerHandlers(), true);
  (void)registered;
  host.reset();
  FuzzInput in(data, size);
  const int control = in.u8();
  // One byte gives 0 to 5100 ms per frame; 50 gives 1000 ms.
  const int stepMs = in.u8() * 20;
  auto payload = in.rest();
  HostCharacter::me()->gem = (control & 1) ? 3 : 0;
  HostCharacter::me()->gemLocked = 0;

  HostMessage msg(ScreenDecoders::CMD_TRANSPORT, std::vector<uint8_t>(payload.begin(), payload.end()));
  HostDispatcher::dispatch(msg);
  if (payload.size() < 3) {
    // The second half covers both pointers being null, which would otherwise compare as equal.
    FUZZ_CHECK(HostCanvas::currentScreen != TransportScr::instance || !TransportScr::instance,
               "a short start message does not start a trip");
    return 0;
  }
  TransportScr& scr = TransportScr::gI();
  FUZZ_CHECK(HostCanvas::currentScreen == &scr, "a whole start message shows the scene");
  // The seconds are big-endian and signed: 00 0A gives 10, while 80 00 gives -32768.
  FUZZ_CHECK(scr.maxTime == static_cast<int16_t>((payload[0] << 8) | payload[1]), "maxTime as sent");
  FUZZ_CHECK(scr.type == static_cast<int8_t>(payload[2]), "type as sent");
  FUZZ_CHECK(!scr.requestSent() && !scr.spedUp(), "a new trip starts fresh");

  const int action = (control >> 1) & 3;
  if (action == 1) scr.perform(TransportScr::ACT_FASTER, 0);
  if (action == 2) {
    scr.perform(TransportScr::ACT_FASTER, 0);
    scr.perform(TransportScr::ACT_YES, 0);
  }
  if (action == 3) scr.perform(TransportScr::ACT_NO, 0);
  if (scr.spedUp()) FUZZ_CHECK(HostCharacter::me()->gemTotal() > 0, "no speed-up without gems");

  // Runs 0 to 248 frames; a field of 20 gives 160.
  const int frames = ((control >> 3) & 31) * 8;
  for (int i = 0; i < frames; ++i) {
    host.frame();
    host.advance(stepMs);
  }
  auto sent = fuzzSentCommands();
  FUZZ_CHECK(std::count(sent.begin(), sent.end(), int8_t{-105}) <= 1, "one transport-now request per trip");
  FUZZ_CHECK(std::count(sent.begin(), sent.end(), int8_t{-105}) == (scr.requestSent() ? 1 : 0),
             "the request flag tells whether it went out");
  return 0;
}
