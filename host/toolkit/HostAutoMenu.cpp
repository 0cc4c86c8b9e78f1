// The automation menu and map-transport pages of the side panel.
#include "host/toolkit/HostAutoMenu.h"

bool HostAutoMenu::updatePage(HostPanel&, HostPanel::Page) { return false; }
bool HostAutoMenu::paintPage(HostGraphics&, HostPanel&, HostPanel::Page) { return false; }
void HostAutoMenu::onUpdate(HostPanel::Page) {}
void HostAutoMenu::onPaint(HostGraphics&, HostPanel::Page) {}
const std::vector<HostAutoMenu::Entry>& HostAutoMenu::entries() {
  static std::vector<Entry> e;
  return e;
}
std::string HostAutoMenu::rowText(const Entry& e) { return e.caption; }
HostAutoMenu::Layout HostAutoMenu::layout(const HostPanel&) { return {}; }
