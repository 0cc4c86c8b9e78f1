// Trace output as JSON Lines.
#include "client/TraceBackend.h"

#include <cstdio>
#include <nlohmann/json.hpp>

#include "host/input/HostCanvas.h"

namespace {

// Each drawing override forwards to the inner backend first, then builds a JSON object on top of
// event(), which stamps the frame tick and the kind, and hands the text to write() as one line.
// The begin and end of a frame are forwarded but leave no line of their own; the end also flushes
// the output. The message methods sent, sentRedacted and received go to the trace alone. Inner
// backend and output may each be null, and the other half still works.
nlohmann::json event(const char* kind) {
  nlohmann::json j;
  j["f"] = HostCanvas::frameTick;
  j["ev"] = kind;
  return j;
}

// An absent role becomes JSON null, so the key is present in every text event.
nlohmann::json role(std::optional<FontRole> r) {
  if (!r) return nullptr;
  return std::string(fontRoleName(*r));
}

// The buffer fits exactly: '#', six digits and the terminator. The mask is what guarantees six
// digits, so 0xFF00FF00 gives "#00FF00".
std::string rgbText(uint32_t rgb) {
  char buf[8];
  std::snprintf(buf, sizeof buf, "#%06X", rgb & 0xFFFFFF);
  return buf;
}

}  // namespace

void TraceBackend::write(const std::string& line) {
  if (!out_) return;
  std::fputs(line.c_str(), out_);
  std::fputc('\n', out_);
}

void TraceBackend::beginFrame(int width, int height) {
  if (inner_) inner_->beginFrame(width, height);
}

void TraceBackend::endFrame() {
  if (inner_) inner_->endFrame();
  // Flushing once a frame puts finished frames in the file even if the process dies later, without
  // paying for a flush on every event.
  if (out_) std::fflush(out_);
}

void TraceBackend::fill(int x, int y, int w, int h, uint32_t rgb, float alpha) {
  if (inner_) inner_->fill(x, y, w, h, rgb, alpha);
  auto j = event("fill");
  j["x"] = x, j["y"] = y, j["w"] = w, j["h"] = h, j["rgb"] = rgbText(rgb);
  // Rounds to three decimals so the trace stays short and stable: 0.3f becomes 300 and then 0.3,
  // where the widened float would print as 0.30000001192092896.
  j["a"] = static_cast<double>(static_cast<int>(alpha * 1000.0f + 0.5f)) / 1000.0;
  write(j.dump());
}

void TraceBackend::image(const HostImage& img, int x, int y, int anchor) {
  if (inner_) inner_->image(img, x, y, anchor);
  auto j = event("image");
  j["path"] = img.path, j["x"] = x, j["y"] = y, j["w"] = img.width, j["h"] = img.height, j["anchor"] = anchor;
  write(j.dump());
}

void TraceBackend::region(const HostImage& img, int sx, int sy, int w, int h, int transform, int x, int y,
                          int anchor, bool clipToImage) {
  if (inner_) inner_->region(img, sx, sy, w, h, transform, x, y, anchor, clipToImage);
  auto j = event("region");
  j["path"] = img.path, j["sx"] = sx, j["sy"] = sy, j["w"] = w, j["h"] = h, j["transform"] = transform;
  j["x"] = x, j["y"] = y, j["anchor"] = anchor;
  write(j.dump());
}

void TraceBackend::text(std::string_view text, int x, int y, int align, FontRole font,
                        std::optional<FontRole> shadow, std::optional<FontRole> border) {
  if (inner_) inner_->text(text, x, y, align, font, shadow, border);
  auto j = event("text");
  j["text"] = std::string(text), j["x"] = x, j["y"] = y, j["align"] = align;
  j["font"] = std::string(fontRoleName(font)), j["shadow"] = role(shadow), j["border"] = role(border);
  // The replace handler writes U+FFFD for invalid UTF-8; the default handler would throw on such
  // text. The -1 keeps the object on one line, as JSON Lines needs.
  write(j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
}

void TraceBackend::clip(const HostRect& r) {
  if (inner_) inner_->clip(r);
  auto j = event("clip");
  j["x"] = r.x, j["y"] = r.y, j["w"] = r.w, j["h"] = r.h;
  write(j.dump());
}

void TraceBackend::iconDrawn(int iconId, int x, int y) {
  if (inner_) inner_->iconDrawn(iconId, x, y);
  auto j = event("icon");
  j["id"] = iconId, j["x"] = x, j["y"] = y;
  write(j.dump());
}

void TraceBackend::icon(int iconId, int x, int y, int transform, int anchor) {
  if (inner_) inner_->icon(iconId, x, y, transform, anchor);
  auto j = event("icon");
  j["id"] = iconId, j["x"] = x, j["y"] = y;
  write(j.dump());
}

void TraceBackend::sent(int cmd, const std::vector<uint8_t>& payload) {
  static constexpr char digits[] = "0123456789abcdef";
  std::string hex;
  hex.reserve(payload.size() * 2);
  for (uint8_t b : payload) {
    // High nibble first, so the byte 0x3A is written as "3a".
    hex.push_back(digits[b >> 4]);
    hex.push_back(digits[b & 15]);
  }
  auto j = event("send");
  j["cmd"] = cmd, j["hex"] = hex;
  write(j.dump());
}

void TraceBackend::sentRedacted(int cmd) {
  auto j = event("send");
  // Keeps the "cmd" and "hex" keys of an ordinary send event, so a reader can parse both alike;
  // the payload's length is not recorded either.
  j["cmd"] = cmd, j["hex"] = "", j["redacted"] = true;
  write(j.dump());
}

void TraceBackend::received(int cmd, size_t len) {
  auto j = event("recv");
  j["cmd"] = cmd, j["len"] = len;
  write(j.dump());
}
