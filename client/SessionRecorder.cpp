// The session recorder's lines.
#include "client/SessionRecorder.h"

#include "host/HostHooks.h"
#include "host/net/HostMessage.h"

namespace {

// Writes a live session as script lines that Script::parse can read back. Each event is turned
// into one command and passes through line(), which first writes out the frames still pending, so
// the file keeps the order of frames and events. open has to succeed first, since line() drops
// everything while there is no file, and close ends the script with "quit".
std::string hex(const uint8_t* p, size_t n) {
  static constexpr char digits[] = "0123456789abcdef";
  std::string out;
  out.reserve(n * 2);
  for (size_t i = 0; i < n; ++i) out += {digits[p[i] >> 4], digits[p[i] & 15]};
  return out;
}

// A reason on one line: the script reads to the end of it.
std::string oneLine(std::string s) {
  // "#" is replaced too, because the parser cuts a line at it as a comment.
  for (char& c : s)
    if (c == '\n' || c == '\r' || c == '#') c = ' ';
  return s;
}

}  // namespace

SessionRecorder::~SessionRecorder() { close(); }

bool SessionRecorder::open(const std::string& file, const std::string& header, std::string& error) {
  out_ = std::fopen(file.c_str(), "w");
  if (!out_) {
    error = "cannot write the recording " + file;
    return false;
  }
  // The parser refuses this header after any other command, so it is written as soon as the file
  // is open.
  line("recorded " + oneLine(header));
  return true;
}

void SessionRecorder::line(const std::string& text) {
  if (!out_) return;
  // Frames without events share one line: three pending frames before a key press give "frames 3",
  // then the key's line.
  if (pendingFrames_ > 0) {
    std::fprintf(out_, "frames %d\n", pendingFrames_);
    pendingFrames_ = 0;
  }
  std::fputs(text.c_str(), out_);
  std::fputc('\n', out_);
}

void SessionRecorder::input(const HostInputEvent& e) {
  const std::string a = std::to_string(e.a), b = std::to_string(e.b);
  switch (e.kind) {
    case HostInputEvent::PointerDown:
      return line("input down " + a + " " + b);
    case HostInputEvent::PointerMove:
      return line("input move " + a + " " + b);
    case HostInputEvent::PointerUp:
      return line("input up " + a + " " + b);
    case HostInputEvent::Wheel:
      return line("input wheel " + a);
    case HostInputEvent::KeyDown:
      return line("input keydown " + a + " " + b);
    case HostInputEvent::KeyUp:
      return line("input keyup " + a);
    case HostInputEvent::Text:
      // As bytes: the text may be anything the platform sent, broken UTF-8 included.
      return line("input text " + hex(reinterpret_cast<const uint8_t*>(e.text.data()), e.text.size()));
  }
}

void SessionRecorder::clientKey(int platformKey) { line("input clientkey " + std::to_string(platformKey)); }

void SessionRecorder::message(const HostMessage& m) {
  line("recv " + std::to_string(m.command()) + " " + hex(m.payload().data(), m.payload().size()));
}

void SessionRecorder::connected() { line("connected"); }

void SessionRecorder::lost(const std::string& reason) { line("lost " + oneLine(reason)); }

void SessionRecorder::frameStarting(bool realClock, int64_t nowMs) {
  // The first frame ends the login phase. From "ready" on, a replay leaves received messages
  // queued for a frame.
  if (!started_) {
    started_ = true;
    line("ready");
  }
  if (realClock) line("clock " + std::to_string(nowMs));
}

void SessionRecorder::close() {
  if (!out_) return;
  // Goes through line(), so frames still pending are written before "quit". Clearing out_ below
  // makes a second call, such as the destructor's, do nothing.
  line("quit");
  std::fclose(out_);
  out_ = nullptr;
}
