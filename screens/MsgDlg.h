// MsgDlg: the client's general message dialog (OK, wait, yes/no and please-wait messages).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "host/ui/HostScreen.h"

class MsgDlg : public HostMessageDialog {
 public:
  MsgDlg();

  // Text and commands; on touch devices the commands become buttons above the bottom edge. Clears
  // the wait mark and the time-out.
  void setInfo(const std::string& text, HostCommandPtr left, HostCommandPtr center, HostCommandPtr right) override;
  // Text only: commands, wait mark and time-out stay.
  void setInfo(const std::string& text) override;
  // "Xin chờ" for at most 5 seconds.
  void pleasewait() override;
  void show() override;
  void paint(HostGraphics& g) override;
  void update() override;

  std::vector<std::string> info;  // the text split into lines; empty until the first setInfo

 private:
  void layout(const std::string& text);

  int h = 80;         // px height of the box; set by layout
  int padLeft = 35;   // px from the left and right screen edges; chosen by the screen width at construction
  int64_t time = -1;  // clock ms after which the dialog closes itself; -1 never
};
