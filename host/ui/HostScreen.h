// HostScreen and HostDialog: the bases of full screens and modal dialogs, with left, center and right
// commands. Without touch they show as soft keys at the bottom; on touch devices as buttons where
// their owner placed them.
#pragma once

#include "host/ui/HostCommand.h"

class HostGraphics;

class HostCommandBar {
public:
  virtual ~HostCommandBar() = default;
  HostCommandPtr left, center, right;

  // Soft-key input: fire performs the center command, the left/right soft keys their commands, and a
  // click released over a command performs it. Each handled key slot is cleared.
  void updateCommands();
  void paintCommands(HostGraphics& g);
};

class HostScreen : public HostCommandBar {
public:
  static constexpr int commandHeight = 26;  // px of the standard command button

  virtual void switchToMe();
  virtual void update() {}
  virtual void updateKey() { updateCommands(); }
  virtual void paint(HostGraphics& g) { paintCommands(g); }
};

class HostDialog : public HostCommandBar {
public:
  virtual void show();
  virtual void update() { updateCommands(); }
  virtual void paint(HostGraphics& g) { paintCommands(g); }
};

// The host shows its OK, wait and yes/no dialogs through one dialog of this kind (the client installs
// its own as HostCanvas::messageDialog).
class HostMessageDialog : public HostDialog {
public:
  virtual void setInfo(const std::string& text, HostCommandPtr left, HostCommandPtr center, HostCommandPtr right) = 0;
  virtual void setInfo(const std::string& text) = 0;
  virtual void pleasewait() = 0;
  bool isWait = false;   // draw the wait mark above the text
};

// A plain message dialog for a host without the client's own: it keeps the text and the commands.
class HostBasicMessageDialog final : public HostMessageDialog {
public:
  void setInfo(const std::string& text, HostCommandPtr l, HostCommandPtr c, HostCommandPtr r) override;
  void setInfo(const std::string& text) override { info = text; }
  void pleasewait() override;
  void paint(HostGraphics& g) override;
  std::string info;
};
