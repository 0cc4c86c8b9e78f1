// BenchScenes: the views with their content, and the host's calls of each in one frame.
//
// [SECTION] Feature hub (grid, welfare panel, news board)
// [SECTION] Boss lines
// [SECTION] Screens and dialogs
// [SECTION] Table
#include "bench/BenchScenes.h"

#include <algorithm>
#include <memory>

#include "automation/ShowBoss.h"
#include "bench/BenchHost.h"
#include "bench/BenchWire.h"
#include "features/TorvaneFeatures.h"
#include "host/HostHooks.h"
#include "host/game/HostCharacter.h"
#include "host/game/HostClan.h"
#include "host/game/HostGameScreen.h"
#include "host/game/HostServerList.h"
#include "host/game/HostTileMap.h"
#include "host/input/HostCanvas.h"
#include "host/input/HostPlatform.h"
#include "host/net/HostMessage.h"
#include "host/toolkit/HostModTools.h"
#include "resources/mResources.h"
#include "screens/ClanMessage.h"
#include "screens/ClanPanelPage.h"
#include "screens/MsgDlg.h"
#include "screens/PopUpYesNo.h"
#include "screens/ServerScr.h"
#include "screens/TransportScr.h"
#include "tests/support/ContentNames.h"

namespace {

using TF = TorvaneFeatures;

// [SECTION] Feature hub

// Back on the game screen with nothing open and the pointer resting outside every view.
void resetToGameScreen(BenchHost& h) {
  TF::closeView();
  HostCanvas::currentDialog = nullptr;
  h.panel.hideNow();
  HostGameScreen::yesNoPopup.reset();
  HostGameScreen::gI().switchToMe();
  PlatformInput::primaryButtonHeld = false;
  HostCanvas::onPointerMoved(0, 0);
}

void hubFrame(BenchHost& h) {
  h.beginFrame();
  TF::updatePointer();
  TF::paint(h.g);
  TF::paintOverlay(h.g);
  h.endFrame();
}

void setupGrid(BenchHost& h) {
  resetToGameScreen(h);
  TF::openView(TF::VIEW_GRID);
  TF::GridLayout l = TF::gridLayout();
  TF::Point cell = TF::gridCell(2, l.gx, l.gy, l.gw, l.gh);
  HostCanvas::onPointerMoved(cell.x, cell.y);  // the hovered icon is lifted
}

void openWelfare(BenchHost& h, int milestones, bool hover) {
  resetToGameScreen(h);
  BenchWire::installItemData();
  Bytes payload = BenchWire::welfare({5, milestones, 3, 2});
  HostMessage msg(TF::CMD_PHUCLOI, payload.data);
  TF::selTab = 0;
  TF::openPhucLoiOnReceive = true;
  TF::onPhucLoi(msg);
  // Halfway down the list, so a long list is measured away from its start, and a third of a row past
  // a row's top whatever the length, so every list shows the same rows' worth of it.
  TF::WelfareLayout l = TF::welfareLayout();
  TF::scrollY = std::clamp(milestones / 2 * l.pitch + l.pitch / 3, 0, std::max(0, milestones * l.pitch - l.listH));
  if (!hover) return;
  // The first reward slot of the first row that is whole in the list area.
  for (int i = 0; i < milestones; ++i) {
    int top = l.rowTop(i, TF::scrollY);
    if (top < l.listY) continue;
    HostCanvas::onPointerMoved(l.slotX(0) + 4, l.itemTop(top) + 4);
    break;
  }
}

template <int kMilestones, bool kHover>
void setupWelfare(BenchHost& h) {
  openWelfare(h, kMilestones, kHover);
}

void openNews(BenchHost& h, int lines) {
  resetToGameScreen(h);
  Bytes payload = BenchWire::news({{"Thông báo bảo trì và cập nhật phiên bản mới", BenchWire::articleText(lines)},
                                   {"Sự kiện", "Nạp thẻ nhận quà."},
                                   {"Giftcode", "TORVANE2026"}});
  HostMessage msg(TF::CMD_BANGTIN, payload.data);
  TF::openBangTinOnReceive = true;
  TF::onBangTin(msg);
  hubFrame(h);  // the first paint wraps the article
  // Halfway down the article, on a line's top whatever its length.
  TF::NewsLayout l = TF::newsLayout();
  TF::scrollY = std::clamp(lines / 2 * 12, 0, std::max(0, TF::newsContentHeight() - l.th));
  HostCanvas::onPointerMoved(l.tx + 10, l.ty + 10);
}

template <int kLines>
void setupNews(BenchHost& h) {
  openNews(h, kLines);
}

// [SECTION] Boss lines

struct BossAppearance {
  const char* boss;
  const char* map;
  int zone;
};

// The first on the current map, so its line is drawn in the current map's colour.
const BossAppearance bossAppearances[] = {
    {ContentNames::kBosses[0], ContentNames::kMaps[2], 5},  {ContentNames::kBosses[1], ContentNames::kMaps[1], 2},
    {ContentNames::kBosses[2], ContentNames::kMaps[5], 11}, {ContentNames::kBosses[3], ContentNames::kMaps[4], 0},
    {ContentNames::kBosses[4], ContentNames::kMaps[3], 7},
};

// What the current map's line shows first.
const std::string& bossShown() {
  static const std::string text = std::string(bossAppearances[0].boss) + " - " + bossAppearances[0].map + " - ";
  return text;
}

void setupBoss(BenchHost& h) {
  resetToGameScreen(h);
  HostModTools::mapNames.assign(ContentNames::kMaps.begin(), ContentNames::kMaps.end());
  HostTileMap::mapName = bossAppearances[0].map;
  HostHooks::table().makeBossEntry = [](const std::string& line) -> HostBossEntryPtr { return ShowBoss::Make(line); };
  HostHooks::table().handleChatVip = [](const std::string& line, const HostBossEntryPtr& entry) {
    ShowBoss::HandleChatVip(line, std::dynamic_pointer_cast<ShowBoss>(entry));
  };
  HostModTools::bossList.clear();
  HostModTools::activeBossList.clear();
  HostModTools::killedBossList.clear();
  for (const BossAppearance& a : bossAppearances) {
    HostModTools::onVipChat(std::string("BOSS ") + a.boss + " vừa xuất hiện tại " + a.map + " khu vực " +
                            std::to_string(a.zone));
    h.clock.advance(7300);  // the lines arrived a few seconds apart
  }
}

// The toolkit's per-frame pruning, then each shown line as the toolkit paints it.
void bossFrame(BenchHost& h) {
  h.beginFrame();
  ShowBoss::UpdateNotifications();
  for (int i = 0; i < HostModTools::bossList.size(); ++i)
    HostModTools::bossList[i]->PaintBoss(h.g, HostCanvas::width - 5, 52 + 10 * i);
  h.endFrame();
}

// [SECTION] Screens and dialogs

void setupTransport(BenchHost& h) {
  resetToGameScreen(h);
  HostCharacter::me()->gem = 20;  // enough for the speed-up, so its soft key shows
  // The longest trip the message allows: the vessel never arrives during a run.
  TransportScr::gI().start(32767, 0);
}

void transportFrame(BenchHost& h) {
  h.beginFrame();
  TransportScr& s = TransportScr::gI();
  s.update();
  s.updateKey();
  s.paint(h.g);
  h.endFrame();
}

void setupServer(BenchHost& h) {
  resetToGameScreen(h);
  HostServerList::names.clear();
  HostServerList::addresses.clear();
  HostServerList::ports.clear();
  HostServerList::languages.clear();
  for (int i = 0; i < 30; ++i) {
    HostServerList::names.push_back("Máy chủ " + std::to_string(i + 1));
    HostServerList::addresses.push_back("127.0.0.1");
    HostServerList::ports.push_back(14445);
    HostServerList::languages.push_back(0);
  }
  HostServerList::selectedIndex = 4;
  ServerScr::gI().switchToMe();
}

void serverFrame(BenchHost& h) {
  h.beginFrame();
  ServerScr& s = ServerScr::gI();
  s.update();
  s.updateKey();
  s.paint(h.g);
  h.endFrame();
}

MsgDlg& msgDlg() {
  static MsgDlg dialog;  // made after the screen size is set: its margins follow the width
  return dialog;
}

void setupMsgDlg(BenchHost& h) {
  resetToGameScreen(h);
  HostCanvas::messageDialog = &msgDlg();
  HostCanvas::showYesNoDialog(
      "Bạn có muốn dùng 10 ngọc để đến nơi ngay lập tức không? Số ngọc đã dùng sẽ không được hoàn lại, kể cả khi "
      "chuyến đi bị hủy giữa chừng.",
      std::make_shared<HostCommand>(mResources::YES, nullptr, 1),
      std::make_shared<HostCommand>(mResources::NO, nullptr, 2));
}

void msgDlgFrame(BenchHost& h) {
  h.beginFrame();
  if (HostDialog* d = HostCanvas::currentDialog) {
    d->update();
    d->paint(h.g);
  }
  h.endFrame();
}

const std::string& invitation() {
  static const std::string text =
      std::string("Người chơi ") + ContentNames::kCharacters[0] + " mời bạn vào bang Lá Phong";
  return text;
}

void setupPopUp(BenchHost& h) {
  resetToGameScreen(h);
  HostHooks::table().makeYesNoPopup = [] { return std::make_shared<PopUpYesNo>(); };
  HostGameScreen::startYesNoPopup(invitation(), std::make_shared<HostCommand>("Đồng ý", nullptr, 1),
                                  std::make_shared<HostCommand>("Từ chối", nullptr, 2));
}

void popUpFrame(BenchHost& h) {
  h.beginFrame();
  if (auto* p = static_cast<PopUpYesNo*>(HostGameScreen::yesNoPopup.get())) {
    // A run lasts longer than an invitation: the same one is renewed before it would end.
    if (p->secondsLeft() <= 1) p->setPopUp(invitation(), p->cmdYes, p->cmdNo);
    p->update();
    p->paint(h.g);
  }
  h.endFrame();
}

void setupClan(BenchHost& h) {
  resetToGameScreen(h);
  static bool installed = false;
  if (!installed) ClanPanelPage::install(h.panel);
  installed = true;
  HostClan::role = HostClan::kLeader;
  ClanMessage::vMessage.clear();
  const int64_t nowSeconds = h.clock.nowMillis() / 1000;
  const auto& names = ContentNames::kCharacters;
  const std::vector<std::string> chat = {
      std::string("Tối nay 8 giờ đánh boss ") + ContentNames::kBosses[2] + " ở " + ContentNames::kMaps[5] + ",",
      "ai đi thì báo danh nhé!"};
  for (int i = 0; i < ClanMessage::kMaxMessages; ++i) {
    auto m = std::make_shared<ClanMessage>();
    m->id = i + 1;
    m->type = i % 3;
    m->playerId = 100 + i;
    m->playerName = names[static_cast<size_t>(i) % names.size()];
    m->role = static_cast<int8_t>(i % 4);
    m->time = nowSeconds - 17 * i;  // from just now to a few minutes ago
    if (m->type == ClanMessage::TYPE_CHAT) {
      m->chat = chat;
      m->color = static_cast<int8_t>(i % 2);
    } else if (m->type == ClanMessage::TYPE_BEANS) {
      m->recieve = 2, m->maxCap = 5;
      m->option = {mResources::donate};
    } else {
      m->option = {mResources::CANCEL, mResources::receive};
    }
    ClanMessage::addMessage(std::move(m), -1, false);
  }
  ClanPanelPage::scroll.offset = 0;
  h.panel.setPage(ClanPanelPage::kPage);
  h.panel.show();
}

// The side panel's update and paint with the clan page shown.
void clanFrame(BenchHost& h) {
  h.beginFrame();
  h.panel.update();
  h.panel.paint(h.g);
  h.endFrame();
}

// [SECTION] Table

const std::vector<BenchScene> kScenes = {
    {"grid", &setupGrid, &hubFrame, ""},
    {"welfare/10", &setupWelfare<10, false>, &hubFrame, "Nhận"},
    {"welfare/50", &setupWelfare<50, false>, &hubFrame, "Nhận"},
    {"welfare/255", &setupWelfare<255, false>, &hubFrame, "Nhận"},
    {"welfare/10/hover", &setupWelfare<10, true>, &hubFrame, "Số Lượng: "},
    {"welfare/50/hover", &setupWelfare<50, true>, &hubFrame, "Số Lượng: "},
    {"welfare/255/hover", &setupWelfare<255, true>, &hubFrame, "Số Lượng: "},
    {"news/200", &setupNews<200>, &hubFrame, "Dòng 00"},
    {"news/2700", &setupNews<2700>, &hubFrame, "Dòng 01"},
    {"boss/5", &setupBoss, &bossFrame, bossShown().c_str()},
    {"transport", &setupTransport, &transportFrame, ""},
    {"server/30", &setupServer, &serverFrame, "Máy chủ 30"},
    {"msgdlg", &setupMsgDlg, &msgDlgFrame, "Bạn có muốn"},
    {"popupyesno", &setupPopUp, &popUpFrame, ContentNames::kCharacters[0]},
    {"clan/20", &setupClan, &clanFrame, ContentNames::kCharacters[0]},
};

}  // namespace

BenchHost& benchHost() {
  static BenchHost host;
  // The screens' captions come from the text table, which the client loads at start-up.
  static const bool textsLoaded = [] {
    mResources::loadLanguague(0);
    return true;
  }();
  (void)textsLoaded;
  return host;
}

const std::vector<BenchScene>& benchScenes() { return kScenes; }

const BenchScene* findBenchScene(std::string_view name) {
  for (const BenchScene& s : kScenes)
    if (s.name == name) return &s;
  return nullptr;
}

bool sceneShows(const BenchHost& h, const BenchScene& s) {
  const auto& commands = h.backend.commands();
  if (*s.shows == 0) return !commands.empty();
  for (const auto& c : commands)
    if (c.kind == CommandListBackend::Command::Text && h.backend.text(c).find(s.shows) != std::string_view::npos)
      return true;
  return false;
}

void startScene(BenchHost& h, const BenchScene& s, int frames) {
  s.setup(h);
  for (int i = 0; i < frames; ++i) s.frame(h);
}
