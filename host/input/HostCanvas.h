// HostCanvas: the screen, its input state, the host's dialogs and the frame loop.
//
// [SECTION] Screen and current elements
// [SECTION] Pointer and keys (per-frame state fed by the platform loop)
// [SECTION] Images
// [SECTION] Dialogs
// [SECTION] Frame loop
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "host/draw/HostImage.h"
#include "host/draw/HostRect.h"
#include "host/ui/HostCommand.h"

class HostGraphics;
class HostScreen;
class HostDialog;
class HostMessageDialog;
class HostPanel;

// Key slots of HostCanvas::keyPressed and the client key codes that set them.
namespace HostKey {
constexpr int SLOT_UP = 2, SLOT_LEFT = 4, SLOT_FIRE = 5, SLOT_RIGHT = 6, SLOT_DOWN = 8, SLOT_HASH = 11;
constexpr int SLOT_LEFT_SOFT = 12, SLOT_RIGHT_SOFT = 13, SLOT_DESKTOP_UP = 21, SLOT_DESKTOP_DOWN = 22;
constexpr int SLOT_COUNT = 32;
constexpr int CODE_UP = -1, CODE_DOWN = -2, CODE_LEFT = -3, CODE_RIGHT = -4, CODE_FIRE = -5, CODE_BACKSPACE = -8;
constexpr int CODE_LEFT_SOFT = -21, CODE_RIGHT_SOFT = -22, CODE_HASH = 35;
}  // namespace HostKey

class HostCanvas {
public:
  // [SECTION] Screen and current elements
  static inline int width = 640, height = 360;           // logical px
  static inline int halfWidth = 320, halfHeight = 180;
  static inline int frameTick = 0;                       // +1 per frame
  static inline bool isTouch = false;
  static inline HostScreen* currentScreen = nullptr;
  static inline HostDialog* currentDialog = nullptr;
  static inline HostMessageDialog* messageDialog = nullptr;  // the one dialog the host shows its messages in
  static inline HostPanel* panel = nullptr;
  static inline bool menuShown = false;                  // the command menu is open
  static inline HostScreen* serverListScreen = nullptr;
  static inline bool resourcesLoaded = false;            // the text table has been loaded
  static void setSize(int w, int h);
  // The text table has been loaded (screens that wait for it may paint their texts).
  static void markResourcesLoaded() { resourcesLoaded = true; }

  // [SECTION] Pointer and keys
  static inline int pointerX = 0, pointerY = 0;          // last press, drag or release position
  static inline int hoverX = 0, hoverY = 0;              // where the pointer rests
  static inline bool pointerDown = false;
  static inline bool pointerJustPressed = false;
  static inline bool pointerJustReleased = false;
  static inline bool pointerClick = false;               // the press still counts as a click (not dragged away)
  static inline int wheelDelta = 0;                      // wheel steps this frame, positive = away from the user
  static inline bool keyPressed[HostKey::SLOT_COUNT] = {};
  static inline bool keyHold[HostKey::SLOT_COUNT] = {};
  static inline int lastKeyCode = 0;                     // client key code of the last key pressed this frame; 0 none
  static constexpr int kDragThreshold = 8;              // px a press may move and stay a click

  // Pointer down or just released, at a point of the closed rectangle (both edges inside).
  static bool isPointerHeldIn(int x, int y, int w, int h);
  static bool isPointerHeldIn(const HostRect& r) { return isPointerHeldIn(r.x, r.y, r.w, r.h); }
  static void clearAllPointerEvents();
  // The wheel steps of this frame are used up: nothing after the caller scrolls with them.
  static void consumeWheel() { wheelDelta = 0; }
  static void clearKeyHold();
  static void clearKeyPressed();
  // Presses the key with this client key code, as if typed.
  static void pressKey(int code);
  static void releaseKey(int code);

  // Platform events, between frames.
  static void onPointerPressed(int x, int y);
  static void onPointerMoved(int x, int y);   // hover, or a drag while down
  static void onPointerReleased(int x, int y);
  static void onWheel(int steps);
  static void onTextInput(std::string_view text);   // typed text (UTF-8) for the chat field

  // [SECTION] Images
  // Loads once per path through the installed loader; nullptr for a missing image.
  static const HostImage* loadImage(std::string_view path);
  static void useImageLoader(HostImageLoader* loader);   // not owned; clears the cache
  // Changes whenever the cache is cleared: a pointer from loadImage kept across a change dangles.
  static uint64_t imageGeneration();

  // [SECTION] Dialogs
  static void showOkDialog(const std::string& text);
  static void showYesNoDialog(const std::string& text, HostCommandPtr yes, HostCommandPtr no);
  static void showWaitDialog(const std::string& text);
  static void closeDialog();
  // A wait of the host (the login, a map loading) in the message dialog's please-wait, which closes
  // itself after its time-out when nothing ends the wait first.
  static void showPleaseWait();
  // What the host waited for has come: the please-wait closes, unless another dialog took its place.
  static void endPleaseWait();
  // The host's please-wait is the current dialog.
  static bool pleaseWaitShown();
  // Makes d the current dialog (it takes the input and is painted last).
  static void openDialog(HostDialog* d) { currentDialog = d; }
  // The dialog that OK, wait and yes/no dialogs are shown in (nullptr: the host's fallback).
  static void useMessageDialog(HostMessageDialog* d) { messageDialog = d; }
  // Forgets d wherever the canvas holds it (its owner is going away).
  static void forgetDialog(HostDialog* d);
  static void paintWaitSpinner(HostGraphics& g, int x, int y);
  static void paintWorldBackground(HostGraphics& g);

  // [SECTION] Frame loop
  // One frame: queued messages, update, paint, then the per-frame input state is cleared.
  static void frame(HostGraphics& g);
  static void update();
  static void paint(HostGraphics& g);
  static void endFrame();
  static inline int maxMessagesPerFrame = 64;
  // Payload bytes of the messages one frame dispatches at most (one message always goes), so a burst
  // of large messages is spread over frames.
  static inline size_t maxMessageBytesPerFrame = size_t{256} << 10;
  static inline bool inFrame = false;
  // True in the frame in which the hub's updatePointer took the input.
  static inline bool inputTakenByHub = false;

private:
  static void followPointer(int x, int y);  // a move's effect, also the first step of a release
  static inline int pressStartX_ = 0, pressStartY_ = 0;   // where the current press began
  static inline bool pleaseWait_ = false;  // the message dialog shows the host's please-wait; set by showPleaseWait
};
