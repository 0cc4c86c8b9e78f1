// Script execution.
#include "client/ScriptRunner.h"

#include <cstdint>
#include <memory>

#include "host/HostHooks.h"
#include "host/input/HostCanvas.h"
#include "host/input/HostInput.h"
#include "host/input/HostPlatform.h"
#include "host/net/HostDispatcher.h"
#include "host/platform/HostEntry.h"

namespace {

// Scripted pointer input takes the platform's way in: through the running engine entry, which drops
// it while another scene tab is current (drivers without an entry feed the canvas directly).
enum class Pointer { Press, Move, Release };
// Input of a recorded session does not come through here: input() gives it straight to the canvas.
void pointer(Pointer kind, int x, int y) {
  if (HostEntry* entry = HostEntry::current) {
    if (kind == Pointer::Press) entry->pointerPressed(x, y);
    if (kind == Pointer::Move) entry->pointerMoved(x, y);
    if (kind == Pointer::Release) entry->pointerReleased(x, y);
    return;
  }
  if (kind == Pointer::Press) HostCanvas::onPointerPressed(x, y);
  if (kind == Pointer::Move) HostCanvas::onPointerMoved(x, y);
  if (kind == Pointer::Release) HostCanvas::onPointerReleased(x, y);
}

void wheel(int steps) {
  if (HostEntry* entry = HostEntry::current)
    entry->wheel(steps);
  else
    HostCanvas::onWheel(steps);
}

}  // namespace

// Puts a counter in front of the current messageDispatched observer, which is still called after
// the count. The hook holds a pointer to this runner, so it must be taken out before the runner
// goes away. The slot is cmd + 128, which maps -128..127 to 0..255: command 5 counts in slot 133.
ScriptRunner::ScriptRunner(ClientDriver& driver) : driver_(driver), dispatched_(256, 0) {
  previousObserver_ = HostHooks::table().messageDispatched;
  HostHooks::table().messageDispatched = [this](int8_t cmd, size_t len) {
    ++dispatched_[static_cast<size_t>(cmd + 128)];
    if (previousObserver_) previousObserver_(cmd, len);
  };
}

// Puts back the observer found at construction. Runners that overlap must therefore end in reverse
// order, and an observer set in the meantime is replaced.
ScriptRunner::~ScriptRunner() { HostHooks::table().messageDispatched = previousObserver_; }

void ScriptRunner::frame() {
  // Copied before each frame, so the frame sees the button as the commands before it left it.
  PlatformInput::primaryButtonHeld = HostCanvas::pointerDown;
  driver_.frame();
  ++frames_;
}

// Recorded input, given to the host as the platform gave it, without a frame.
void ScriptRunner::input(const ScriptCommand& c) {
  // No case runs a frame, so several inputs can fall between two frames. The script's own frames
  // lines advance the client.
  switch (c.input) {
    case ScriptCommand::InDown:
      return HostCanvas::onPointerPressed(c.a, c.b);
    case ScriptCommand::InMove:
      return HostCanvas::onPointerMoved(c.a, c.b);
    case ScriptCommand::InUp:
      return HostCanvas::onPointerReleased(c.a, c.b);
    case ScriptCommand::InWheel:
      return HostCanvas::onWheel(c.a);
    case ScriptCommand::InKeyDown:
      HostInput::keyDown(c.a, c.b != 0);
      return;
    case ScriptCommand::InKeyUp:
      HostInput::keyUp(c.a);
      return;
    case ScriptCommand::InText:
      return HostCanvas::onTextInput(std::string_view(reinterpret_cast<const char*>(c.bytes.data()), c.bytes.size()));
    case ScriptCommand::InClientKey:
      driver_.clientKey(c.a);
      return;
  }
}

std::optional<ScriptError> ScriptRunner::run(const Script& script) {
  for (const auto& c : script.commands) {
    auto fail = [&](std::string msg) { return std::optional<ScriptError>(ScriptError{c.line, std::move(msg)}); };
    switch (c.kind) {
      case ScriptCommand::Frames:
        for (int i = 0; i < c.a; ++i) frame();
        break;
      case ScriptCommand::Tap:
        // Press and release get a frame each, so a tap takes two frames and the button is down
        // during the first.
        pointer(Pointer::Press, c.a, c.b);
        frame();
        pointer(Pointer::Release, c.a, c.b);
        frame();
        break;
      case ScriptCommand::Down:
        pointer(Pointer::Press, c.a, c.b);
        frame();
        break;
      case ScriptCommand::Move:
        pointer(Pointer::Move, c.a, c.b);
        frame();
        break;
      case ScriptCommand::Up:
        pointer(Pointer::Release, c.a, c.b);
        frame();
        break;
      case ScriptCommand::Wheel:
        wheel(c.a);
        frame();
        break;
      case ScriptCommand::Key: {
        int key = driver_.keyFromName(c.text);
        if (key == 0) return fail("unknown key '" + c.text + "'");
        // A key the client takes for itself costs one frame and is not passed on to HostInput.
        if (driver_.clientKey(key)) {
          frame();
          break;
        }
        HostInput::keyDown(key, false);
        frame();
        // The release comes after the frame, so the key is down for that whole frame. No frame
        // follows here, and the next command that runs one is the first to see the key up.
        HostInput::keyUp(key);
        break;
      }
      case ScriptCommand::Type:
        HostCanvas::onTextInput(c.text);
        frame();
        break;
      case ScriptCommand::WaitFor: {
        size_t slot = static_cast<size_t>(c.a + 128);
        // Only messages dispatched from now on count. One that arrived during an earlier command
        // does not end the wait, since the counter is compared with its value at this moment.
        int before = dispatched_[slot];
        int waited = 0;
        while (dispatched_[slot] == before && waited < c.b) {
          frame();
          ++waited;
        }
        // The counter is checked again instead of the frame count, because the message may arrive
        // in the very last frame allowed.
        if (dispatched_[slot] == before)
          return fail("message " + std::to_string(c.a) + " not received within " + std::to_string(c.b) + " frames");
        break;
      }
      case ScriptCommand::Inject: {
        std::string err;
        // Runs no frame. The cast keeps the value, as the parser has limited the code to
        // -128..127.
        if (!driver_.inject(static_cast<int8_t>(c.a), c.bytes, err)) return fail("inject failed: " + err);
        break;
      }
      case ScriptCommand::Screenshot: {
        std::string err;
        if (!driver_.screenshot(c.text, err)) return fail("screenshot failed: " + err);
        break;
      }
      case ScriptCommand::Server: {
        std::string err;
        if (!driver_.serverCommand(c.text, err)) return fail("server command failed: " + err);
        break;
      }
      case ScriptCommand::Quit:
        // Ends the run without an error and leaves later commands undone. quitRequested() tells
        // this apart from a script that simply reached its end.
        quit_ = true;
        return std::nullopt;
      case ScriptCommand::Recorded:
        break;
      case ScriptCommand::Ready:
        ready_ = true;
        break;
      case ScriptCommand::Input:
        input(c);
        break;
      case ScriptCommand::Recv:
        // Dispatched in the frame it was dispatched in when recorded; the login's before any frame.
        if (!HostDispatcher::enqueue(std::make_unique<HostMessage>(static_cast<int8_t>(c.a), c.bytes)))
          return fail("the inbound queue is full");
        // Before the "ready" line no frame is due that could dispatch the message, so it is done
        // here at once.
        if (!ready_) HostDispatcher::dispatchPending(INT32_MAX);
        break;
      case ScriptCommand::Connected:
      case ScriptCommand::Lost:
        // For Connected the text is empty, as the parser gives it no reason.
        driver_.connectionEvent(c.kind == ScriptCommand::Connected, c.text);
        break;
      case ScriptCommand::Clock:
        driver_.setClock(c.ms);
        break;
    }
  }
  return std::nullopt;
}
