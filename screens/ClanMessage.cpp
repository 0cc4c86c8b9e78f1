// ClanMessage: the board's replace, prune and cap rules, and the painting of one entry.
#include "screens/ClanMessage.h"

#include "host/draw/HostFont.h"
#include "host/draw/HostGraphics.h"
#include "host/input/HostCanvas.h"
#include "host/text/HostFormat.h"
#include "host/ui/HostPanel.h"
#include "host/util/HostClock.h"
#include "resources/mResources.h"

// Keeps the clan's message board and draws its entries. addMessage walks the board from the top,
// dropping fully served bean requests until it meets the new entry's id; a match is replaced and
// ends the call, otherwise the entry is added and the last one dropped if the board exceeds
// kMaxMessages. For each entry, update sets the elapsed time, and paint shows it through lines
// that buildLines caches. A null entry is ignored.
void ClanMessage::addMessage(ClanMessagePtr cm, int index, bool upToTop) {
  if (!cm) return;
  auto& board = vMessage;
  for (int i = 0; i < board.size();) {
    ClanMessage& e = *board.elementAt(i);
    if (e.id == cm->id) {
      // After the removal e must not be used. Index i is still a valid place to insert, even if
      // the entry was the last.
      board.removeElementAt(i);
      board.insertElementAt(std::move(cm), upToTop ? 0 : i);
      return;
    }
    // The test for 0 protects the other types: their 0 of 0 would otherwise count as fully served.
    if (e.maxCap != 0 && e.recieve == e.maxCap) {
      board.removeElementAt(i);  // the entry that takes its place is examined next
      continue;
    }
    ++i;
  }
  if (index == -1)
    board.addElement(std::move(cm));
  else
    board.insertElementAt(std::move(cm), 0);
  if (board.size() > kMaxMessages) board.removeElementAt(board.size() - 1);
}

void ClanMessage::buildLines() {
  Lines& l = lines;
  static const std::string kNone;
  const std::string& first = chat.empty() ? kNone : chat[0];
  // Compares all the entry's values the lines are made from, so a repaint with nothing changed
  // builds no strings. The cached numbers start at -1, which makes the first call build.
  if (l.timeAgo == timeAgo && l.recieve == recieve && l.maxCap == maxCap && l.chatLines == chat.size() &&
      l.type == type && l.firstChat == first && l.name == playerName)
    return;
  l.timeAgo = timeAgo, l.recieve = recieve, l.maxCap = maxCap, l.chatLines = chat.size(), l.type = type;
  l.firstChat = first, l.name = playerName;
  // Built in place with room to spare, so the rebuild of a new second allocates nothing.
  l.ago.reserve(mResources::ago.size() + 24);
  l.ago.clear();
  l.ago.append(HostFormat::timeAgo(timeAgo)).append(" ").append(mResources::ago);
  l.top.reserve(playerName.size() + 32);
  l.top = playerName;
  l.bottom.clear();
  if (type == TYPE_CHAT) {
    l.bottom.append(first);
    // Only the first chat line fits the row; the dots tell that more follow.
    if (chat.size() > 1) l.bottom.append("...");
  } else if (type == TYPE_BEANS) {
    // A request with 3 of 5 beans received shows the name followed by " (3/5)".
    l.top.append(" (").append(std::to_string(recieve)).append("/").append(std::to_string(maxCap)).append(")");
    l.bottom.reserve(mResources::request_pea.size() + l.ago.capacity() + 1);
    l.bottom.append(mResources::request_pea).append(" ").append(l.ago);
  } else if (type == TYPE_JOIN) {
    l.bottom = mResources::request_join_clan;
  }
}

void ClanMessage::paint(HostGraphics& g, int x, int y) {
  // An unknown type draws nothing, though the page still gives it a row.
  if (type != TYPE_CHAT && type != TYPE_BEANS && type != TYPE_JOIN) return;
  const HostFont* nameFont = &HostFont::boldDark;
  if (role == 2)
    nameFont = &HostFont::boldGreen2;
  else if (role == 1)
    nameFont = &HostFont::boldGreen;
  else if (role == 0)
    nameFont = &HostFont::boldRed;
  buildLines();
  nameFont->drawString(g, lines.top, x + 3, y + 1, 0);
  if (type == TYPE_CHAT) {
    if (!chat.empty()) (color != 0 ? HostFont::red : HostFont::grey).drawString(g, lines.bottom, x + 3, y + 11, 0);
    int width = HostCanvas::panel ? HostCanvas::panel->scrollWidth : 0;
    HostFont::grey.drawString(g, lines.ago, x + width - 3, y + 1, 1);
  } else {
    HostFont::blue.drawString(g, lines.bottom, x + 3, y + 11, 0);
  }
}

void ClanMessage::update() {
  // Milliseconds are cut to whole seconds before subtracting: at 1065400 ms an entry of time 1000
  // is 65 s old. Without a time, timeAgo keeps its value.
  if (time != 0) timeAgo = static_cast<int>(HostClock::nowMillis() / 1000 - time);
}
