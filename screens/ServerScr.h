// ServerScr: the full-screen server chooser, a grid of server buttons over the world background.
#pragma once

#include <cstdint>

#include "host/ui/HostCommand.h"
#include "host/ui/HostScreen.h"
#include "host/util/HostVector.h"

class ServerScr : public HostScreen, public HostActionListener {
 public:
  static constexpr int icmd = 100;  // action id of host-list server 0; server i carries icmd + i

  ServerScr();
  // The host's one server screen, created on first use.
  static ServerScr& gI();

  void switchToMe() override;
  void update() override;
  void paint(HostGraphics& g) override;
  void updateKey() override;
  void perform(int idAction, int p) override;

  int mainSelect = 0;                    // grid position of the focused entry; set by sort and updateKey
  HostVector<HostCommandPtr> vecServer;  // the grid's entries in grid order
  HostCommandPtr cmdCheck;               // the select soft key of the non-touch mode; set by update
  int wc = 76;                           // px cell width
  int hc = HostScreen::commandHeight;    // px cell height
  int w2c = 5;                           // px gap between cells
  int numw = 2;                          // grid columns
  int numh = 0;                          // grid rows
  HostCommandPtr cmdGlobal;              // the "VIỆT NAM" tab (action 98)
  HostCommandPtr cmdVietNam;             // the "GLOBAL" tab (action 97)

 private:
  void sort();
  void fill(bool vietnamese);
  void select();
  bool confirmChange(int index);  // true when the choice waits for the player or goes back to the game
};
