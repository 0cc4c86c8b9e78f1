// HostPanelView: one page of the side panel as the panel's page registry knows it. The host's pages
// and the layer's register one view each under a page id (HostPanel::registerPage).
#pragma once

#include "host/draw/HostRect.h"

class HostGraphics;
class HostPanel;

class HostPanelView {
 public:
  virtual ~HostPanelView() = default;
  // The box the page covers on the screen, from the same layout its update and paint use; a tap
  // beside it closes the panel.
  virtual HostRect layout(const HostPanel& panel) const = 0;
  // The page's input, every frame while it is shown and the panel has the input.
  virtual void update(HostPanel& panel) = 0;
  // The page's drawing, every frame while it is shown.
  virtual void paint(HostGraphics& g, HostPanel& panel) = 0;
};

// The view of a page whose state is class-wide: its box, update and paint are static functions.
class HostStaticPanelView final : public HostPanelView {
 public:
  using LayoutFn = HostRect (*)(const HostPanel&);
  using UpdateFn = void (*)(HostPanel&);
  using PaintFn = void (*)(HostGraphics&, HostPanel&);
  HostStaticPanelView(LayoutFn layout, UpdateFn update, PaintFn paint)
      : layout_(layout), update_(update), paint_(paint) {}
  HostRect layout(const HostPanel& panel) const override { return layout_(panel); }
  void update(HostPanel& panel) override { update_(panel); }
  void paint(HostGraphics& g, HostPanel& panel) override { paint_(g, panel); }

 private:
  LayoutFn layout_;
  UpdateFn update_;
  PaintFn paint_;
};
