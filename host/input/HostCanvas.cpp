// HostCanvas: input state, images, dialogs and the frame loop.
#include "host/input/HostCanvas.h"

#include <cassert>
#include <memory>
#include <unordered_map>

#include "host/HostHooks.h"
#include "host/draw/HostGraphics.h"
#include "host/game/HostCharacter.h"
#include "host/game/HostGameScreen.h"
#include "host/input/HostPlatform.h"
#include "host/net/HostDispatcher.h"
#include "host/platform/HostSettingsStore.h"
#include "host/ui/HostChat.h"
#include "host/ui/HostGameMenu.h"
#include "host/ui/HostInfo.h"
#include "host/ui/HostPanel.h"
#include "host/ui/HostScreen.h"
#include "host/ui/HostTexts.h"
#include "host/util/HostLog.h"

namespace {

// [SECTION] Images
HostImageLoader* gLoader = nullptr;
// Holders of raw HostImage pointers, such as the world view's caches, compare this with the value
// they last saw and look their pictures up again when it differs. Their own copies start at all
// ones, so the first comparison with 0 already loads.
uint64_t gImageGeneration = 0;
// Owns every loaded picture by path. A null value records a path that could not be loaded, so it
// is neither tried nor logged again until the loader changes.
std::unordered_map<std::string, std::unique_ptr<HostImage>>& imageCache() {
  static std::unordered_map<std::string, std::unique_ptr<HostImage>> cache;
  return cache;
}

// The host's own dialog commands.
class CanvasActions final : public HostActionListener {
public:
  static constexpr int CLOSE = 1;
  void perform(int idAction, int) override {
    if (idAction == CLOSE) HostCanvas::closeDialog();
  }
};
CanvasActions gActions;

HostBasicMessageDialog& basicDialog() {
  static HostBasicMessageDialog d;
  return d;
}

// Falls back to the built-in dialog when none is installed, also after forgetDialog has dropped
// the installed one.
HostMessageDialog& theDialog() {
  if (!HostCanvas::messageDialog) HostCanvas::messageDialog = &basicDialog();
  return *HostCanvas::messageDialog;
}

// Gives -1 for a key without a slot; setSlot and releaseKey both ignore that value.
int slotOf(int code) {
  switch (code) {
    case HostKey::CODE_UP: return HostKey::SLOT_UP;
    case HostKey::CODE_DOWN: return HostKey::SLOT_DOWN;
    case HostKey::CODE_LEFT: return HostKey::SLOT_LEFT;
    case HostKey::CODE_RIGHT: return HostKey::SLOT_RIGHT;
    case HostKey::CODE_FIRE: return HostKey::SLOT_FIRE;
    case HostKey::CODE_HASH: return HostKey::SLOT_HASH;
    case HostKey::CODE_LEFT_SOFT: return HostKey::SLOT_LEFT_SOFT;
    case HostKey::CODE_RIGHT_SOFT: return HostKey::SLOT_RIGHT_SOFT;
    default: return -1;
  }
}

// A press sets both arrays, but a release clears only the hold. keyPressed stays until endFrame,
// so a key pressed and released between two frames is still seen once.
void setSlot(int slot, bool pressed) {
  if (slot < 0) return;
  if (pressed) HostCanvas::keyPressed[slot] = true;
  HostCanvas::keyHold[slot] = pressed;
}

}  // namespace

// [SECTION] Screen
void HostCanvas::setSize(int w, int h) {
  width = w, height = h;
  halfWidth = w / 2, halfHeight = h / 2;
}

// [SECTION] Pointer and keys
bool HostCanvas::isPointerHeldIn(int x, int y, int w, int h) {
  // The frame of the release still counts as held, so a control can notice the pointer being let
  // go inside it. Both edges are inclusive: x = 10 with w = 20 accepts 10 to 30.
  if (!pointerDown && !pointerJustReleased) return false;
  return pointerX >= x && pointerX <= x + w && pointerY >= y && pointerY <= y + h;
}

// Swallows the current press. Its later release still sets pointerJustReleased, but pointerClick
// stays false, so it cannot end as a click.
void HostCanvas::clearAllPointerEvents() {
  pointerDown = false;
  pointerJustPressed = false;
  pointerJustReleased = false;
  pointerClick = false;
}

void HostCanvas::clearKeyHold() {
  for (bool& k : keyHold) k = false;
}

void HostCanvas::clearKeyPressed() {
  for (bool& k : keyPressed) k = false;
}

// While the chat field is shown it takes every key: no slot is set, lastKeyCode keeps its value
// and the game key hook is not called.
void HostCanvas::pressKey(int code) {
  if (HostChatField& chat = HostChatField::instance(); chat.isShown) {
    if (code == HostKey::CODE_FIRE) chat.submit();
    else if (code == HostKey::CODE_BACKSPACE && !chat.text.empty()) {
      // Remove the last code point, not the last byte.
      size_t i = chat.text.size() - 1;
      while (i > 0 && (static_cast<unsigned char>(chat.text[i]) & 0xC0) == 0x80) --i;
      // For a text ending in "é" (bytes C3 A9), i starts at A9, a continuation byte, steps back to
      // C3, and both bytes go.
      chat.text.erase(i);
    }
    return;
  }
  lastKeyCode = code;
  int slot = slotOf(code);
  setSlot(slot, true);
  // Desktop builds scroll lists with their own slots for the arrow keys.
  if (HostPlatform::isDesktop && code == HostKey::CODE_UP) setSlot(HostKey::SLOT_DESKTOP_UP, true);
  if (HostPlatform::isDesktop && code == HostKey::CODE_DOWN) setSlot(HostKey::SLOT_DESKTOP_DOWN, true);
  // An open hub view takes all input (it took the last frame's), its keys too.
  if (HostHooks::table().gameKey && currentScreen == HostGameScreen::instance && currentScreen && !currentDialog &&
      !inputTakenByHub)
    HostHooks::table().gameKey(code);
}

// Works with the chat field open too, so a key held when the field appeared does not stay held.
void HostCanvas::releaseKey(int code) {
  int slot = slotOf(code);
  if (slot >= 0) keyHold[slot] = false;
  if (code == HostKey::CODE_UP) keyHold[HostKey::SLOT_DESKTOP_UP] = false;
  if (code == HostKey::CODE_DOWN) keyHold[HostKey::SLOT_DESKTOP_DOWN] = false;
}

void HostCanvas::onPointerPressed(int x, int y) {
  if (auto& seen = HostHooks::table().inputSeen) seen({HostInputEvent::PointerDown, x, y, {}});
  pointerX = hoverX = x;
  pointerY = hoverY = y;
  pointerDown = true;
  pointerJustPressed = true;
  pointerClick = true;
  pressStartX_ = x;
  pressStartY_ = y;
}

void HostCanvas::onPointerMoved(int x, int y) {
  if (auto& seen = HostHooks::table().inputSeen) seen({HostInputEvent::PointerMove, x, y, {}});
  followPointer(x, y);
}

// Shared by moves and releases, so a release reaches the inputSeen hook as PointerUp alone,
// without an extra move.
void HostCanvas::followPointer(int x, int y) {
  hoverX = x, hoverY = y;
  if (!pointerDown) return;
  pointerX = x, pointerY = y;
  // Measured from where the press began, so many small moves add up. Coming back to the start does
  // not make it a click again.
  int dx = x - pressStartX_, dy = y - pressStartY_;
  // A press dragged away is no longer a click.
  if (dx * dx + dy * dy > kDragThreshold * kDragThreshold) pointerClick = false;
}

void HostCanvas::onPointerReleased(int x, int y) {
  if (auto& seen = HostHooks::table().inputSeen) seen({HostInputEvent::PointerUp, x, y, {}});
  // Must run before pointerDown is cleared; otherwise the release position and the last drag test
  // would be skipped.
  followPointer(x, y);
  pointerDown = false;
  pointerJustReleased = true;
}

void HostCanvas::onWheel(int steps) {
  if (auto& seen = HostHooks::table().inputSeen) seen({HostInputEvent::Wheel, steps, 0, {}});
  // Several wheel events in one frame add up; endFrame sets the sum back to 0.
  wheelDelta += steps;
}

void HostCanvas::onTextInput(std::string_view text) {
  if (auto& seen = HostHooks::table().inputSeen) seen({HostInputEvent::Text, 0, 0, text});
  HostChatField& chat = HostChatField::instance();
  if (!chat.isShown) return;
  if (chat.inputType == HostChatField::NUMERIC) {
    // Filtered byte by byte: "12a-3" adds "12-3". Bytes of multi-byte UTF-8 characters match none
    // of the tests and are dropped.
    for (char c : text)
      if ((c >= '0' && c <= '9') || c == '-' || c == '+' || c == ' ') chat.text.push_back(c);
  } else {
    chat.text.append(text);
  }
}

// [SECTION] Images
const HostImage* HostCanvas::loadImage(std::string_view path) {
  auto& cache = imageCache();
  std::string key(path);
  if (auto it = cache.find(key); it != cache.end()) return it->second.get();
  std::unique_ptr<HostImage> img;
  if (gLoader) {
    auto candidate = std::make_unique<HostImage>();
    candidate->path = key;
    if (gLoader->load(path, *candidate)) img = std::move(candidate);
  }
  if (!img) HostLog::warn("image missing: " + key);
  // Taken before the move empties img; the picture itself stays where it is on the heap. The cache
  // keeps ownership, so the pointer holds until useImageLoader.
  const HostImage* result = img.get();
  cache.emplace(std::move(key), std::move(img));
  return result;
}

void HostCanvas::useImageLoader(HostImageLoader* loader) {
  gLoader = loader;
  // Frees every picture, so pointers from loadImage are dead from here on; the new generation
  // tells their holders. The loader itself is not owned and must outlive its use.
  imageCache().clear();
  ++gImageGeneration;
}

uint64_t HostCanvas::imageGeneration() { return gImageGeneration; }

// [SECTION] Dialogs
void HostCanvas::showOkDialog(const std::string& text) {
  // All these messages share one dialog object. With the flag left set, endPleaseWait would take
  // this message for the please-wait and close it.
  pleaseWait_ = false;
  auto ok = std::make_shared<HostCommand>(HostTexts::get(HostTextId::OK), &gActions, CanvasActions::CLOSE);
  theDialog().setInfo(text, nullptr, std::move(ok), nullptr);
  currentDialog = &theDialog();
}

void HostCanvas::showYesNoDialog(const std::string& text, HostCommandPtr yes, HostCommandPtr no) {
  pleaseWait_ = false;
  theDialog().setInfo(text, std::move(yes), nullptr, std::move(no));
  theDialog().show();
}

// Not the please-wait: the flag is cleared, so endPleaseWait leaves this dialog open.
void HostCanvas::showWaitDialog(const std::string& text) {
  pleaseWait_ = false;
  auto cancel = std::make_shared<HostCommand>(HostTexts::get(HostTextId::CANCEL), &gActions, CanvasActions::CLOSE);
  theDialog().setInfo(text, nullptr, std::move(cancel), nullptr);
  currentDialog = &theDialog();
  theDialog().isWait = true;
}

void HostCanvas::closeDialog() {
  currentDialog = nullptr;
  pleaseWait_ = false;
}

void HostCanvas::showPleaseWait() {
  theDialog().pleasewait();
  pleaseWait_ = true;
}

// Closes only the please-wait itself; a different dialog that has replaced it stays. The flag
// drops either way.
void HostCanvas::endPleaseWait() {
  if (pleaseWaitShown()) closeDialog();
  pleaseWait_ = false;
}

bool HostCanvas::pleaseWaitShown() {
  return pleaseWait_ && messageDialog && currentDialog == static_cast<HostDialog*>(messageDialog);
}

// Both pointers are non-owning, so a dialog about to be destroyed has to be taken out of them
// here.
void HostCanvas::forgetDialog(HostDialog* d) {
  if (!d) return;
  if (currentDialog == d) currentDialog = nullptr;
  if (messageDialog && static_cast<HostDialog*>(messageDialog) == d) messageDialog = nullptr;
}

void HostCanvas::paintWaitSpinner(HostGraphics& g, int x, int y) {
  // Eight dots around a circle; the bright one goes round once every 16 frames.
  static constexpr int dx[8] = {0, 7, 10, 7, 0, -7, -10, -7};
  static constexpr int dy[8] = {-10, -7, 0, 7, 10, 7, 0, -7};
  // Each dot is lit for two frames, clockwise from the top: ticks 4 and 5 give 2, the dot at the
  // right.
  int lit = (frameTick / 2) % 8;
  for (int i = 0; i < 8; ++i)
    g.fillRect(x + dx[i] - 2, y + dy[i] - 2, 4, 4, i == lit ? 0xFFE08A : 0x8A6A2A, 1.0f);
}

void HostCanvas::paintWorldBackground(HostGraphics& g) {
  g.fillRect(0, 0, width, height, 0x2B3F66, 1.0f);
  // Far hills move at a third of the camera's speed.
  int offset = (HostGameScreen::cameraX / 3) % 160;
  // Starting one period early covers the left edge for negative offsets too: cameraX = -90 gives
  // offset -30, so the first hill is at -130 and the next at 30.
  for (int x = -offset - 160; x < width + 160; x += 160) g.fillRect(x, height * 2 / 3, 120, height / 3, 0x34506E, 1.0f);
}

// [SECTION] Frame loop
void HostCanvas::frame(HostGraphics& g) {
  assert(!inFrame && "HostCanvas::frame called inside a frame");
  inFrame = true;
  // Messages go first so that this frame updates and paints with what they changed; the two limits
  // bound the work of a burst.
  HostDispatcher::dispatchPending(maxMessagesPerFrame, maxMessageBytesPerFrame);
  update();
  paint(g);
  endFrame();
  inFrame = false;
}

void HostCanvas::update() {
  HostInfo::update();
  if (currentDialog) currentDialog->update();
  bool panelShown = panel && panel->isShown();
  if (!currentDialog && panelShown) panel->update();
  if (!currentDialog && !panelShown && menuShown) HostGameMenu::update();
  // Read again because the updates above may have opened or closed the panel.
  panelShown = panel && panel->isShown();
  bool notice = HostChatPopup::serverNotice != nullptr;

  // Keeps its value until the next update, which is how pressKey knows between frames that the hub
  // has the input.
  inputTakenByHub = false;
  if (!panelShown && !notice && HostHooks::table().updatePointer) inputTakenByHub = HostHooks::table().updatePointer();
  if (inputTakenByHub) {
    pointerJustReleased = false;
    pointerJustPressed = false;
  }
  // Remembered because update may switch screens; the test below then keeps this frame's keys from
  // the screen that was left.
  HostScreen* screen = currentScreen;
  if (!screen) return;
  if (!HostCharacter::isLoadingMap) screen->update();
  bool chat = HostChatField::instance().isShown;
  if (!inputTakenByHub && !panelShown && !notice && !currentDialog && !menuShown && !chat && currentScreen == screen)
    screen->updateKey();
}

void HostCanvas::paint(HostGraphics& g) {
  g.beginFrame(width, height);
  // What the hub's view will hide need not be drawn under it.
  if (HostHooks::table().overlayCover) g.setCover(HostHooks::table().overlayCover());
  if (currentScreen) currentScreen->paint(g);
  if (HostHooks::table().paintOverlay) HostHooks::table().paintOverlay(g);
  // Ends the cover before the popup, panel, menu, info lines and dialog, which are painted above
  // the hub's view and must not be cut by it.
  g.endCover();
  if (auto popup = HostGameScreen::yesNoPopup; popup && currentScreen == HostGameScreen::instance) popup->paint(g);
  if (panel) panel->paint(g);
  HostGameMenu::paint(g);
  HostInfo::paint(g);
  if (currentDialog) currentDialog->paint(g);
}

void HostCanvas::endFrame() {
  pointerJustPressed = false;
  // Has to come before pointerJustReleased is cleared, which it reads. While the button is still
  // down the click candidate survives into the next frame.
  if (pointerJustReleased) pointerClick = false;
  pointerJustReleased = false;
  wheelDelta = 0;
  clearKeyPressed();
  lastKeyCode = 0;
  HostSettingsStore::saveIfChanged();
  ++frameTick;
}
