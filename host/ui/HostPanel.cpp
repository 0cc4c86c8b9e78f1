// The side panel: runs the registered view of the shown page.
#include "host/ui/HostPanel.h"

#include <algorithm>

#include "host/draw/HostGraphics.h"
#include "host/input/HostCanvas.h"
#include "host/ui/HostPanelView.h"

void HostPanel::registerPage(Page id, HostPanelView* view) {
  auto it = std::find_if(views_.begin(), views_.end(), [id](const auto& e) { return e.first == id; });
  if (it != views_.end()) {
    if (view)
      it->second = view;
    else
      views_.erase(it);
    return;
  }
  if (view) views_.emplace_back(id, view);
}

HostPanelView* HostPanel::viewOf(Page id) const {
  for (const auto& [page, view] : views_)
    if (page == id) return view;
  return nullptr;
}

void HostPanel::update() {
  if (!shown_) return;
  if (HostPanelView* view = viewOf(page_)) {
    view->update(*this);
    // A tap beside the page closes the panel (the page had its chance at the tap first).
    HostRect box = view->layout(*this);
    if (shown_ && HostCanvas::pointerJustReleased && HostCanvas::pointerClick &&
        HostCanvas::pointerX >= box.x + box.w) {
      HostCanvas::pointerJustReleased = false;
      hideNow();
    }
  }
  // The right soft key closes the panel whatever page is shown.
  if (HostCanvas::keyPressed[HostKey::SLOT_RIGHT_SOFT]) {
    HostCanvas::keyPressed[HostKey::SLOT_RIGHT_SOFT] = false;
    hideNow();
  }
}

void HostPanel::paint(HostGraphics& g) {
  if (!shown_) return;
  if (HostPanelView* view = viewOf(page_)) {
    view->paint(g, *this);
    return;
  }
  g.fillRect(0, 0, scrollWidth + 20, HostCanvas::height, 0x1E1A14, 0.92f);
}
