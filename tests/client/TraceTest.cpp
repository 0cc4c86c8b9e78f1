// Trace output: one JSON object per event, in absolute coordinates, with role names.
#include <gtest/gtest.h>

#include <cstdio>
#include <nlohmann/json.hpp>

#include "client/TraceBackend.h"
#include "host/HostHooks.h"
#include "host/draw/HostFont.h"
#include "host/draw/HostGraphics.h"

TEST(Trace, WritesOneObjectPerEvent) {
  char* buf = nullptr;
  size_t len = 0;
  std::FILE* out = open_memstream(&buf, &len);
  {
    // The inner block ends the trace's life before the stream it writes to is closed.
    TraceBackend trace(nullptr, out);
    HostGraphics g(trace);
    g.beginFrame(640, 360);
    g.translate(10, 0);
    g.fillRect(0, 0, 640, 360, 0x000000, 0.45f);
    HostImage close{22, 22, "/torvane/close.png", 0, {}};
    g.drawImage(&close, 5, 5, 3);
    HostFont::boldDark.drawString(g, "Nhận", 1, 2, 2);
    trace.sent(105, {0, 0, 0, 1});
    trace.received(103, 40);
    trace.endFrame();
  }
  std::fclose(out);
  // open_memstream guarantees buf and len only after a flush or close, so the text is copied after
  // fclose. The buffer then belongs to the caller, who must free it.
  std::string text(buf, len);
  std::free(buf);
  std::vector<nlohmann::json> events;
  size_t pos = 0;
  while (pos < text.size()) {
    size_t nl = text.find('\n', pos);
    events.push_back(nlohmann::json::parse(text.substr(pos, nl - pos)));
    pos = nl + 1;
  }
  // beginFrame, translate and endFrame write no event of their own; fill, image, text, send and
  // receive make the five.
  ASSERT_EQ(events.size(), 5u);
  EXPECT_EQ(events[0]["ev"], "fill");
  // The rectangle is drawn at 0 under a translation of 10.
  EXPECT_EQ(events[0]["x"], 10);
  EXPECT_EQ(events[0]["rgb"], "#000000");
  EXPECT_DOUBLE_EQ(events[0]["a"].get<double>(), 0.45);
  EXPECT_EQ(events[1]["path"], "/torvane/close.png");
  EXPECT_EQ(events[1]["w"], 22);
  EXPECT_EQ(events[1]["anchor"], 3);
  EXPECT_EQ(events[2]["text"], "Nhận");
  EXPECT_EQ(events[2]["font"], "boldDark");
  EXPECT_TRUE(events[2]["shadow"].is_null());
  EXPECT_EQ(events[3]["ev"], "send");
  EXPECT_EQ(events[3]["hex"], "00000001");
  EXPECT_EQ(events[4]["len"], 40);
}

#include "host/ui/HostEffects.h"

TEST(Trace, SmallImagesDrawnByTheCacheStillShowAsIcons) {
  char* buf = nullptr;
  size_t len = 0;
  std::FILE* out = open_memstream(&buf, &len);
  {
    TraceBackend trace(nullptr, out);
    HostGraphics g(trace);
    g.beginFrame(640, 360);
    g.translate(4, 6);
    int hookCalls = 0;
    HostHooks::table().smallImageDraw = [&](HostGraphics&, int, int, int, int, int) { ++hookCalls; };
    HostSmallImage::draw(g, 131, 10, 20, 0, 3);
    // The hook table is shared and the lambda refers to the local hookCalls, so the hook is
    // cleared before that counter goes out of scope.
    HostHooks::table().smallImageDraw = nullptr;
    EXPECT_EQ(hookCalls, 1);
  }
  std::fclose(out);
  // The whole output is parsed as one JSON value, so a second event would fail here.
  auto j = nlohmann::json::parse(std::string(buf, len));
  std::free(buf);
  EXPECT_EQ(j["ev"], "icon");
  EXPECT_EQ(j["id"], 131);
  // The translation is added to the drawn position: 4 + 10 = 14, and 6 + 20 = 26 for y.
  EXPECT_EQ(j["x"], 14);
  EXPECT_EQ(j["y"], 26);
}
