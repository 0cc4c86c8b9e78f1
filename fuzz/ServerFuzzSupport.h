// Pieces of the server fuzz targets: the shipped content, and the checks of a character and of an
// answer (it fits a frame, and the client's decoders read it whole).
#pragma once

#include <cstdint>
#include <string>

#include "features/TorvaneFeatures.h"
#include "fuzz/FuzzSupport.h"
#include "host/net/HostFrame.h"
#include "screens/ScreenDecoders.h"
#include "server/ServerWorld.h"

namespace ServerFuzz {

// Loads the content on the first call and keeps it for the process, so later inputs skip the file
// reading and the returned reference stays valid.
inline const ServerContent& content() {
  static const ServerContent c = [] {
    std::string error;
    auto loaded = ServerContent::load(std::string(TORVANE_SOURCE_DIR) + "/server/content", error);
    // Aborts when loading fails, so the line below has a value to copy.
    FUZZ_CHECK(loaded.has_value(), "the shipped content loads");
    return *loaded;
  }();
  return c;
}

// Meant to hold after any request, whatever its bytes were. The order matters: the character and
// its map must be found before their fields are read, and a failed check ends the run.
inline void checkCharacter(const ServerWorld& world, int charId) {
  auto c = world.character(charId);
  FUZZ_CHECK(c.has_value(), "the character stays");
  // Both ends are allowed: 0 hp passes, and so does hp equal to hpMax.
  FUZZ_CHECK(c->hp >= 0 && c->hp <= c->hpMax && c->mp >= 0 && c->mp <= c->mpMax, "hp and mp within their maximum");
  FUZZ_CHECK(c->gem >= 0 && c->gemLocked >= 0 && c->coin >= 0, "no negative money");
  // The bag keeps a place for each slot, used or not. Empty places are empty entries, which the
  // loop below skips, so a stack of quantity 0 counts as broken.
  FUZZ_CHECK(c->bag.size() == static_cast<size_t>(c->bagSize), "one bag slot per place");
  for (const auto& slot : c->bag)
    if (slot) FUZZ_CHECK(slot->quantity > 0, "no empty stack in the bag");
  auto m = world.content().maps.find(c->map);
  FUZZ_CHECK(m != world.content().maps.end(), "on a map that exists");
  FUZZ_CHECK(c->zone >= 0 && c->zone < m->second.zones, "in a zone that exists");
  // Positions are pixels and the far edge is outside: a map 240 pixels wide allows x from 0 to
  // 239.
  FUZZ_CHECK(c->x >= 0 && c->y >= 0 && c->x < m->second.pixelWidth() && c->y < m->second.pixelHeight(),
             "inside the map");
}

// The client reads the server's own answers whole.
inline void checkAnswer(const ServerOut& out) {
  // Applies to every answer; commands without a branch below get only this check.
  FUZZ_CHECK(out.payload.size() <= HostFrame::kMaxPayload, "an answer fits a frame");
  HostMessage msg(out.cmd, out.payload);
  if (out.cmd == TorvaneFeatures::CMD_PHUCLOI) {
    TorvaneFeatures::onPhucLoi(msg);
    // Bytes left over mean that the server wrote more than the client's decoder read, so the two
    // disagree on the layout.
    FUZZ_CHECK(msg.reader().available() == 0, "the welfare answer is read to its end");
  } else if (out.cmd == TorvaneFeatures::CMD_BANGTIN) {
    TorvaneFeatures::onBangTin(msg);
    FUZZ_CHECK(msg.reader().available() == 0, "the news answer is read to its end");
  } else if (out.cmd == ScreenDecoders::CMD_TRANSPORT) {
    // Only the length is compared here, 2 + 1 bytes; no decoder runs.
    FUZZ_CHECK(out.payload.size() == 3, "the trip start is s16 seconds and s8 type");
  } else if (out.cmd == HostCmd::CAPTCHA) {
    HostReader r(out.payload);
    const int step = r.readByte();
    FUZZ_CHECK(step >= 0 && step <= 2, "a captcha step the client knows");
    // Only step 0 is followed by a text. Steps 1 and 2 must end after the step byte, so a payload
    // of just 1 passes and 1 followed by another byte fails the check below.
    if (step == 0) FUZZ_CHECK(!r.readUTF().empty(), "a new captcha shows a picture");
    FUZZ_CHECK(r.available() == 0, "the captcha message is read to its end");
  }
}

}  // namespace ServerFuzz
