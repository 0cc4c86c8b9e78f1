// PopUpYesNo: the invitation popup in the upper right corner, with its accept hint and countdown.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "host/game/HostGameScreen.h"
#include "host/ui/HostTextScroller.h"

class PopUpYesNo : public HostYesNoPopup, public HostActionListener {
 public:
  PopUpYesNo();

  // Fills the popup and starts the countdown: 15 s, or a third of the text's length for 45 or more.
  void setPopUp(const std::string& info, HostCommandPtr cmdYes, HostCommandPtr cmdNo) override;
  // Places the popup and counts down one second per step; at 0 the popup ends without any action.
  void update() override;
  void paint(HostGraphics& g) override;
  void perform(int, int) override {}

  std::optional<std::string> info;  // the one line of text; none until setPopUp

  // Read by tests.
  int x() const { return X; }
  int y() const { return Y; }
  int secondsLeft() const { return dem; }

 private:
  int X = 0, Y = 0;  // px top-left; set by update
  int W = 120;       // px width
  int H = 0;         // px height; 29 once filled
  int dem = 0;       // seconds left
  int64_t last = 0;  // clock ms of the last countdown step
  int64_t curr = 0;  // clock ms of the last update
  std::string hint;  // the accept hint, rebuilt only when the countdown changes
  int hintFor = -1;  // the dem the hint was built for
  bool hintQwerty = false;
  HostTextScroller::Line hintLine;  // where the hint is, when it scrolls
};
