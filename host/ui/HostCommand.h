// HostCommand: a captioned command (soft key or button) that reports its action to a listener.
#pragma once

#include <memory>
#include <string>

#include "host/draw/HostImage.h"

class HostGraphics;

// Receives the action of a command: perform(actionId, param).
class HostActionListener {
 public:
  virtual ~HostActionListener() = default;
  virtual void perform(int idAction, int p) = 0;
};

// Receives the text the player submits in the chat field.
class HostChatListener {
 public:
  virtual ~HostChatListener() = default;
  virtual void onChatFromMe(const std::string& text, const std::string& to) = 0;
  virtual void onCancelChat() = 0;
};

class HostCommand {
 public:
  HostCommand(std::string caption, HostActionListener* listener, int actionId, int param = 0)
      : caption(std::move(caption)), listener(listener), actionId(actionId), param(param) {}

  // Draws the button (image, or the standard frame) with its caption centred.
  void paint(HostGraphics& g) const { paintAt(g, x, y, w, h, true); }
  // The same in another rectangle (soft keys); useImage false draws the standard frame.
  void paintAt(HostGraphics& g, int px, int py, int pw, int ph, bool useImage) const;
  // The pointer is down (or was released this frame) inside the button's closed rectangle.
  bool isPointerPressInside() const;
  // Calls the listener for an action id of 1 or more.
  void performAction();

  std::string caption;
  HostActionListener* listener;  // not owned
  int actionId;
  int param;
  int x = 0, y = 0, w = 68, h = 26;  // px; the standard button is 68 x 26
  const HostImage* image = nullptr;
  const HostImage* focusImage = nullptr;
  bool focused = false;
};

using HostCommandPtr = std::shared_ptr<HostCommand>;
