// HostHooks: every point where the host calls out to the client layer, in one table.
//
// The host runs without any of them: an empty hook is skipped and the host does its own default.
// client/ hands HostHooks::table() to the install function of each area of the layer
// (FeatureHooks, AutomationHooks, ScreenHooks); each area sets the hooks it owns and its uninstall
// clears them. Nothing else in the layer writes host state: it reads the host's records and calls the
// host's named functions (HostCanvas::consumeWheel, HostCharacter::finishMapLoad …).
//
// Thread: every hook is called on the game thread, from the frame loop or from a message handler
// between frames, never from the network thread. A hook may read and change host state through the
// host's functions, open dialogs and send requests; it must not block, and it must not install or
// clear hooks while the host is inside a call of the same table.
//
// Other ways in, kept where they are because they are not the layer's:
//   HostDispatcher::registerHandler          the layer's decoders of server messages, by command code
//   HostPanel page registry                  the layer's side-panel pages
//   HostTcpConnection::onConnected / onLost  the host's session flow (host/net/HostSessionFlow)
//   HostServerList::onSelectServer, HostServerListScreen::onLogin, HostGameMessages::onMapEntered /
//   onLoginRefused                           the same session flow, inside the host
//   HostRecordStore::onSaveStep, HostScenes::onLoaded, HostDispatcher::mapLoader
//                                            fault injection and engine stand-ins for tests
//
// [SECTION] Canvas frame
// [SECTION] Game screen
// [SECTION] Input
// [SECTION] Automation toolkit
// [SECTION] Server messages
// [SECTION] Texts and language
// [SECTION] Drawing
// [SECTION] Screens and scene tabs
// [SECTION] Observers
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "host/draw/HostRect.h"

class HostBossEntry;
class HostGraphics;
class HostMessage;
class HostYesNoPopup;
enum class HostTextId;
struct HostItem;

// One input event as the platform handed it to the host (HostCanvas::onPointer…, onWheel,
// onTextInput, HostInput::keyDown/keyUp), for the observer inputSeen.
struct HostInputEvent {
  enum Kind : uint8_t { PointerDown, PointerMove, PointerUp, Wheel, KeyDown, KeyUp, Text };
  Kind kind = PointerMove;
  int a = 0, b = 0;       // pointer: x, y (logical px); Wheel: a = steps; keys: a = platform key, b = Shift held
  std::string_view text;  // Text: the bytes as given (valid only during the call)
};

struct HostHooks {
  // The one table the host calls. client/ passes it to the installers; tests may set single hooks.
  static HostHooks& table() {
    static HostHooks hooks;
    return hooks;
  }

  // [SECTION] Canvas frame
  // Canvas update, after the dialog, menu and panel, when no side panel and no server notice is
  // shown. True = the hub took this frame's input: the host skips the screen's key and pointer
  // handling and clears the just-pressed and just-released flags.
  std::function<bool()> updatePointer;
  // Canvas paint, right after the current screen: the hub's dim layer and open view.
  std::function<void(HostGraphics&)> paintOverlay;
  // Canvas paint, before the current screen: the part of the screen (px) that paintOverlay will paint
  // over with opaque art in this frame, empty for none. The renderer may leave out what the screen
  // paints under it; paintOverlay ends the cover (HostGraphics::endCover) before it paints there.
  std::function<HostRect()> overlayCover;

  // [SECTION] Game screen
  // Game screen update, in this order: the travel front end while the toolkit's switch is on, then
  // the toolkit's own per-frame work; then, while isJourneyRunning is false (or empty), the hunter.
  std::function<void()> travelUpdate;
  std::function<void()> toolkitUpdate;
  std::function<bool()> isJourneyRunning;
  std::function<void()> hunterUpdate;
  // Game screen update while a captcha is shown, before paint: the creature's animation step.
  std::function<void()> captchaUpdate;
  // Game screen key handling while a captcha is shown, after the invitation's accept and before the
  // toolkit's and the HUD's buttons: taps on the layer's on-screen captcha keys; true = taken. The
  // keyboard's keys reach the captcha through gameKey.
  std::function<bool()> captchaPointer;
  // Game screen paint: the toolkit's layer (boss lines), the captcha creature while a captcha is
  // shown (and in the frame whose captchaUpdate ended it), then the hub's menu button near the end.
  // Paint only.
  std::function<void(HostGraphics&)> toolkitPaint;
  std::function<void(HostGraphics&)> captchaPaint;
  std::function<void(HostGraphics&)> gameScreenPaintEnd;
  // Whether the player is past the tutorial (empty = always): the HUD's automation tab is shown and
  // answers taps only then.
  std::function<bool()> tutorialDone;
  // Makes the layer's invitation popup for HostGameScreen::startYesNoPopup (none: no popup).
  std::function<std::shared_ptr<HostYesNoPopup>()> makeYesNoPopup;

  // [SECTION] Input
  // The input loop, every key event: a platform key identifier to a client key code (0 = no key).
  std::function<int(int platformKey)> mapKey;
  // Every client key code pressed while the game screen has the input (no dialog, and no hub view
  // took the last frame's input); true = taken. Areas chain with what was installed before them.
  std::function<bool(int code)> gameKey;
  // The HUD's screenshot button of a touch device (the client's F12); none: no button.
  std::function<void()> takeScreenshot;

  // [SECTION] Automation toolkit
  // The toolkit's VIP-chat handler, for every VIP chat line: the line's boss record (nullptr when
  // it is malformed), built once, then the layer's filing of the line with that record.
  std::function<std::shared_ptr<HostBossEntry>(const std::string& line)> makeBossEntry;
  std::function<void(const std::string& line, const std::shared_ptr<HostBossEntry>& entry)> handleChatVip;
  // The toolkit's jump keys and buttons: 0 left, 1 centre, 2 right exit.
  std::function<void(int position)> waypointJump;
  // The toolkit's go-back command: starts the return trip after death.
  std::function<void()> goBack;
  // A choice on the map-transport page of the side panel (entry index).
  std::function<void(int selected)> selectMapTrans;
  // The bag page's "Auto Sử Dụng" and "Auto Mua" commands for an item.
  std::function<void(const HostItem& item)> autoUseItem;
  std::function<void(const HostItem& item)> autoBuyItem;
  // Every top-info text before it is shown (the travel front end reads the server's answers).
  std::function<void(const std::string& text)> topInfoFilter;

  // [SECTION] Server messages
  // The captcha message's attack step and its solved step (without captchaSolved a solved captcha
  // simply stops being shown).
  std::function<void()> captchaAttack;
  std::function<void()> captchaSolved;

  // [SECTION] Texts and language
  // The layer's text for a caption of the host (empty = the host's built-in fallback).
  std::function<std::string(HostTextId)> hostText;
  // The server list: loads the text table in a language, and tells the loaded language.
  std::function<void(int8_t language)> loadLanguage;
  std::function<int8_t()> currentLanguage;
  // The login screen's tip number n (counting on for ever; the layer cycles its tips), shown in the
  // please-wait of the login; empty = no tip.
  std::function<std::string(int n)> loginTip;

  // [SECTION] Drawing
  // Every small image by id (the layer's cache); empty = the host draws it from its own images.
  std::function<void(HostGraphics&, int iconId, int x, int y, int transform, int anchor)> smallImageDraw;

  // [SECTION] Screens and scene tabs
  // The server-list screen's "choose a server" command: opens the layer's server chooser.
  std::function<void()> openServerChooser;
  // The engine entry: whether the game's scene tab is current (empty = always), and making it current.
  std::function<bool()> isGameTab;
  std::function<void()> resetTab;

  // [SECTION] Observers
  // Every request the request service sends, and every server message the dispatcher dispatched
  // (the client's trace). They observe only: no state changes, no requests.
  std::function<void(const HostMessage&)> requestSent;
  std::function<void(int8_t cmd, size_t len)> messageDispatched;
  // Every input event and every dispatched message whole, before its handler (the client's session
  // recorder).
  std::function<void(const HostInputEvent&)> inputSeen;
  std::function<void(const HostMessage&)> messageReceived;
};
