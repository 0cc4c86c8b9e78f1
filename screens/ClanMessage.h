// ClanMessage: one entry of the clan's message board, and the board itself (vMessage, newest first).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "host/ui/HostCommand.h"
#include "host/util/HostVector.h"

class ClanMessage;
using ClanMessagePtr = std::shared_ptr<ClanMessage>;

class ClanMessage : public HostActionListener {
 public:
  static constexpr int TYPE_CHAT = 0, TYPE_BEANS = 1, TYPE_JOIN = 2;
  static constexpr int kMaxMessages = 20;

  ClanMessage() = default;

  // Puts cm on the board: replaces the entry with its id (moved to the top when upToTop), prunes
  // fully served bean requests on the way, else adds it at the end (index -1) or the top.
  static void addMessage(ClanMessagePtr cm, int index, bool upToTop);
  // Draws the entry in a row with top-left (x, y).
  void paint(HostGraphics& g, int x, int y);
  // Refreshes the elapsed time.
  void update();
  void perform(int, int) override {}

  int id = 0;        // unique on the board
  int type = 0;      // TYPE_CHAT, TYPE_BEANS or TYPE_JOIN
  int playerId = 0;  // the member who wrote or asks
  std::string playerName;
  int64_t time = 0;                 // s on the scale of HostClock::nowMillis() / 1000; 0 not given
  int headId = 0;                   // head picture of the member, for the host
  std::vector<std::string> chat;    // chat text split into lines (chat)
  int8_t color = 0;                 // chat: non-zero = red text
  int8_t role = 0;                  // clan role of the member; selects the name font
  int recieve = 0;                  // beans: received so far
  int maxCap = 0;                   // beans: asked for; 0 on other types
  std::vector<std::string> option;  // captions of the option buttons the panel shows; empty = none

  int elapsedSeconds() const { return timeAgo; }

  static inline HostVector<ClanMessagePtr> vMessage;  // the board, newest first; filled by addMessage

 private:
  void buildLines();

  int timeAgo = 0;  // s since time; set by update
  // Painted lines, rebuilt only when what they show changes (the elapsed time once a second).
  struct Lines {
    std::string top, bottom, ago;
    int timeAgo = -1, recieve = -1, maxCap = -1, type = -1;
    size_t chatLines = 0;
    std::string firstChat, name;
  } lines;
};
