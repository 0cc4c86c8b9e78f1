// Feature hub test support: hook wiring, reference images and the payload builders.
#include "tests/features/FeaturesTestSupport.h"

#include <memory>

#include "host/HostHooks.h"
#include "host/net/HostDispatcher.h"
#include "features/FeatureHooks.h"

namespace Wire {

// The option count goes out as one byte and each option as an id byte and a 32-bit param, so
// item(8, 2, {{1, 5}}) ends in count 1, id 1, param 5 after the two empty strings.
Bytes item(int templateId, int32_t quantity, const std::vector<Option>& options, std::string_view info,
           std::string_view content) {
  Bytes b;
  b.s16(templateId).s32(quantity).str(info).str(content).u8(static_cast<int>(options.size()));
  for (const Option& o : options) b.u8(o.id).s32(o.param);
  return b;
}

// Starts with the same two fields as skipped(), so a tab's entry list can mix both kinds. The item
// count here is 32 bits wide, unlike the one-byte counts of the other builders.
Bytes moc(int32_t status, int32_t tabId, int32_t mocTabId, int32_t id, std::string_view name, int32_t maxCount,
          int active, int32_t count, const std::vector<Bytes>& items) {
  Bytes b;
  b.s32(status).s32(tabId).s32(mocTabId).s32(id).str(name).s32(maxCount).s8(active).s32(count);
  b.s32(static_cast<int32_t>(items.size()));
  for (const Bytes& i : items) b.append(i);
  return b;
}

Bytes skipped(int32_t status, int32_t otherTabId) { return Bytes().s32(status).s32(otherTabId); }

// The wire order is not the parameter order: maxTab goes second and action sits between info and
// tichLuy. Entries are appended with no length of their own, so one malformed entry shifts all
// that follows it.
Bytes tab(std::string_view name, int32_t idTab, std::string_view info, std::string_view tichLuy,
          const std::vector<Bytes>& entries, int32_t maxTab, int32_t action) {
  Bytes b;
  b.str(name).s32(maxTab).s32(idTab).str(info).s32(action).str(tichLuy).u8(static_cast<int>(entries.size()));
  for (const Bytes& e : entries) b.append(e);
  return b;
}

Bytes welfare(const std::vector<Bytes>& tabs) {
  Bytes b;
  b.s8(0).u8(static_cast<int>(tabs.size()));
  for (const Bytes& t : tabs) b.append(t);
  return b;
}

Bytes news(const std::vector<Article>& articles) {
  Bytes b;
  b.s8(0).u8(static_cast<int>(articles.size()));
  for (const Article& a : articles) b.s32(a.id).str(a.title).str(a.info);
  return b;
}

}  // namespace Wire

HubTest::HubTest() {
  FeatureHooks::install(HostHooks::table());
}

// The hook table and the dispatcher outlive the fixture: a handler or an undispatched message left
// here would reach the next test.
HubTest::~HubTest() {
  FeatureHooks::uninstall(HostHooks::table());
  HostDispatcher::unregisterAll();
  HostDispatcher::clearPending();
}

// Paths in missing must match exactly; those images are left unregistered.
void HubTest::registerAllImages(std::initializer_list<std::string_view> missing) {
  auto image = [&](const std::string& path, int w, int h) {
    for (std::string_view m : missing)
      if (m == path) return;
    host.image(path, w, h);
  };
  image("/mainimage/status_panel.png", 100, 40);
  image("/mainimage/auto_menu.png", 30, 20);
  image("/mainimage/modmenu.png", Img::MENU_S, Img::MENU_S);
  image("/torvane/menu_bg.png", 400, 100);
  image("/torvane/close.png", 20, 20);
  // Icon paths come from the hub's own grid, so a new cell needs no line here.
  for (const auto& e : TorvaneFeatures::grid) image(e.icon, 40, 40);
  image("/torvane/phucloi_bg.png", 415, 261);
  image("/phucloi/index0.png", 60, 20);
  image("/phucloi/index1.png", 60, 20);
  image("/phucloi/khungitem.png", 250, 60);
  image("/phucloi/btnItem.png", 30, 30);
  image("/torvane/btn_gold.png", 50, 20);
  image("/torvane/btn_grey.png", 50, 20);
  image("/phucloi/danhan.png", 50, 20);
  image("/torvane/bangtin_bg.png", 415, 261);
  image("/bangtin/index0.png", 60, 20);
  image("/bangtin/index1.png", 60, 20);
}

void HubTest::deliver(int8_t cmd, const Bytes& payload) {
  HostDispatcher::enqueue(std::make_unique<HostMessage>(cmd, payload.data));
}

// Bypasses the queue: messages from earlier deliver() calls stay pending and are handled after
// this one.
void HubTest::dispatchNow(int8_t cmd, const Bytes& payload) {
  HostMessage m(cmd, payload.data);
  HostDispatcher::dispatch(m);
}

// A failed ASSERT returns from this helper only; the calling test runs on unless it checks for
// fatal failures.
void HubTest::openGrid() {
  host.frame();
  host.tap(Img::MENU_X + 1, Img::MENU_Y + 1);
  ASSERT_EQ(TorvaneFeatures::view, TorvaneFeatures::VIEW_GRID);
}

void HubTest::openWelfare(const Bytes& payload) {
  openGrid();
  // Third cell, index 2: x = 185 + 2 * 90 = 365, y = 180.
  host.tap(Img::CELL_X0 + 2 * Img::CELL_DX, Img::CELL_Y);
  deliver(TorvaneFeatures::CMD_PHUCLOI, payload);
  host.frame();
  ASSERT_EQ(TorvaneFeatures::view, TorvaneFeatures::VIEW_PHUCLOI);
}

void HubTest::openNews(const Bytes& payload) {
  openGrid();
  // Fourth cell, index 3: x = 185 + 3 * 90 = 455. The reply is queued after the tap, so the frame
  // below dispatches it.
  host.tap(Img::CELL_X0 + 3 * Img::CELL_DX, Img::CELL_Y);
  deliver(TorvaneFeatures::CMD_BANGTIN, payload);
  host.frame();
  ASSERT_EQ(TorvaneFeatures::view, TorvaneFeatures::VIEW_BANGTIN);
}
