// The named points where the host calls into the client layer. The host runs without any of them;
// client/ installs them at start-up. Message handlers are registered with HostDispatcher instead.
#pragma once

#include <functional>
#include <memory>
#include <string>

class HostBossEntry;
class HostGraphics;
class HostYesNoPopup;
struct HostItem;

struct HostHooks {
  // Canvas update, after the dialog, menu and panel: true = the hub took this frame's input.
  static inline std::function<bool()> updatePointer;
  // Canvas paint, right after the current screen: the hub's dim layer and open view.
  static inline std::function<void(HostGraphics&)> paintOverlay;

  // Game screen update (in this order): the travel front end while the toolkit's switch is on, the
  // toolkit's own per-frame work, and the mob hunter while no journey runs.
  static inline std::function<void()> travelUpdate;
  static inline std::function<void()> toolkitUpdate;
  static inline std::function<bool()> isJourneyRunning;
  static inline std::function<void()> hunterUpdate;

  // Game screen paint: the toolkit's layer (boss lines), the captcha creature, then the hub's menu
  // button near the end.
  static inline std::function<void(HostGraphics&)> toolkitPaint;
  static inline std::function<void(HostGraphics&, int charX, int charY)> captchaPaint;
  static inline std::function<void(HostGraphics&)> gameScreenPaintEnd;

  // Makes the client's invitation popup for HostGameScreen::startYesNoPopup.
  static inline std::function<std::shared_ptr<HostYesNoPopup>()> makeYesNoPopup;
  // Maps a platform key identifier to a client key code (0 = no key).
  static inline std::function<int(int platformKey)> mapKey;
  // Every raw client key code pressed while the game screen has the input (toolkit bindings).
  static inline std::function<bool(int code)> gameKey;

  // Automation toolkit: a boss record from a VIP chat line (nullptr for a malformed announcement) and
  // the client's filing of every VIP chat line.
  static inline std::function<std::shared_ptr<HostBossEntry>(const std::string& line)> makeBossEntry;
  static inline std::function<void(const std::string& line)> handleChatVip;
  // The waypoint jumps of the toolkit's keys and buttons: 0 left, 1 centre, 2 right.
  static inline std::function<void(int position)> waypointJump;
  // The return trip after death, started by the toolkit's go-back command.
  static inline std::function<void()> goBack;
  // A choice in the map-transport page of the side panel (entry index).
  static inline std::function<void(int selected)> selectMapTrans;
  // The bag page's "Auto Sử Dụng" and "Auto Mua" commands for an item.
  static inline std::function<void(const HostItem& item)> autoUseItem;
  static inline std::function<void(const HostItem& item)> autoBuyItem;
};
