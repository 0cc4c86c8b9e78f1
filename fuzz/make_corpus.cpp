// make_corpus: writes the fuzz targets' seed inputs into fuzz/corpus/<target>/, each built field by
// field with the wire builder (or as the texts the loaders read), so the seeds follow the formats.
// Usage: make_corpus <corpus folder> <source folder>
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/FuzzCodes.h"
#include "fuzz/FuzzSupport.h"
#include "host/draw/HostPng.h"
#include "host/net/HostFrame.h"
#include "server/ServerWorld.h"
#include "tests/support/ContentNames.h"
#include "tests/support/PngFiles.h"

namespace fs = std::filesystem;
using json = nlohmann::json;
namespace names = ContentNames;

namespace {

fs::path gRoot;
std::string gSource;

class Target {
 public:
  explicit Target(const std::string& name) : dir_(gRoot / name) {
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void seed(const std::string& name, const Bytes& b) const {
    std::ofstream out(dir_ / name, std::ios::binary);
    out.write(reinterpret_cast<const char*>(b.data.data()), static_cast<std::streamsize>(b.data.size()));
  }
  void text(const std::string& name, const std::string& t) const { seed(name, Bytes().raw(t)); }

 private:
  fs::path dir_;
};

std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// [SECTION] Client messages

Bytes item(int templateId, int quantity, std::vector<std::pair<int, int>> options) {
  Bytes b;
  b.s16(templateId).s32(quantity).str("thông tin").str("nội dung").u8(static_cast<int>(options.size()));
  for (auto [id, param] : options) b.u8(id).s32(param);
  return b;
}

Bytes moc(int status, int tabId, int id, const char* name, int maxCount, int kind, int count,
          std::vector<Bytes> items) {
  Bytes b;
  b.s32(status).s32(tabId).s32(tabId).s32(id).str(name).s32(maxCount).s8(kind).s32(count);
  b.s32(static_cast<int>(items.size()));
  for (const Bytes& i : items) b.append(i);
  return b;
}

Bytes welfare() {
  Bytes b;
  b.s8(0).u8(2);
  // Tab 1: a skipped entry of another tab between two milestones.
  b.str("Đăng nhập").s32(2).s32(1).str("Nhận quà mỗi ngày").s32(0).str("").u8(3);
  b.append(moc(1, 1, 10, "Ngày 1", 1, 0, 1, {item(8, 10, {}), item(10, 3, {{50, 5}})}));
  b.s32(0).s32(9);  // entry of tab 9: ends after its tab id
  b.append(moc(0, 1, 11, "Ngày 2", 2, 0, 1, {item(380, 1, {{50, 5}, {255, -1}})}));
  // Tab 2: a purchase milestone and the accumulation text.
  b.str("Tích lũy").s32(2).s32(2).str("Nạp tích lũy").s32(1).str("Đã nạp: 150000").u8(1);
  b.append(moc(0, 2, 20, "Mốc 100k", 100000, 1, 150000, {item(20, 2, {})}));
  return b;
}

Bytes news() {
  Bytes b;
  b.s8(0).u8(2);
  b.s32(1).str("Bảo trì").str("Máy chủ bảo trì lúc 14 giờ.\nXin cảm ơn.");
  b.s32(2).str("Sự kiện").str(std::string(300, 'a') + " kết thúc");
  return b;
}

Bytes transport(int seconds, int type) { return Bytes().s16(seconds).s8(type); }

Bytes clanRecord(int type, int id, const char* name, int role) {
  Bytes b;
  b.s8(type).s32(id).s32(7).str(name).s8(role).s32(700'000'000);
  if (type == 0) b.str(std::string("Chào cả bang, tối nay đi săn boss ở ") + names::kMaps[2] + " nhé mọi người").s8(1);
  if (type == 1) b.s8(2).s8(5).s8(1);
  return b;
}

Bytes mapTrans() {
  return Bytes().u8(3).str(std::string("Về chỗ cũ: ") + names::kMaps[0]).str(names::kMaps[3]).str(names::kMaps[4]);
}

void clientTargets() {
  Target n("news");
  n.seed("open-two-articles", Bytes().u8(0x01 | (3 << 2)).append(news()));
  n.seed("board-open-empty", Bytes().u8(0x02 | (2 << 2)).append(Bytes().s8(0).u8(0)));
  Bytes cut = news();
  cut.data.resize(cut.data.size() - 5);
  n.seed("open-cut", Bytes().u8(0x01).append(cut));

  Target w("welfare");
  w.seed("open-two-tabs", Bytes().u8(0x01 | (3 << 2)).u8(120).u8(110).append(welfare()));
  w.seed("panel-open-second-tab", Bytes().u8(0x02 | (2 << 2) | (1 << 5)).u8(150).u8(130).append(welfare()));
  w.seed("no-tabs", Bytes().u8(0x03 | (1 << 2)).u8(0).u8(0).append(Bytes().s8(0).u8(0)));

  Target t("transport");
  t.seed("ship-speed-up", Bytes().u8(0x01 | (2 << 1) | (20 << 3)).u8(50).append(transport(10, 0)));
  t.seed("submarine", Bytes().u8(30 << 3).u8(50).append(transport(5, 1)));
  t.seed("ship-no-time", Bytes().u8(0x01 | (1 << 1) | (4 << 3)).u8(50).append(transport(0, 0)));

  Target c("clan");
  c.seed("one-chat",
         Bytes().u8(0x01 | (4 << 1) | (2 << 5)).u8(140).s8(0).append(clanRecord(0, 100, names::kCharacters[0], 2)));
  c.seed("one-beans",
         Bytes().u8(0x00 | (3 << 1) | (1 << 5)).u8(140).s8(0).append(clanRecord(1, 3, names::kCharacters[1], 1)));
  c.seed("history", Bytes()
                        .u8(0x01 | (15 << 1) | (1 << 5))
                        .u8(140)
                        .s8(1)
                        .s16(3)
                        .append(clanRecord(0, 50, names::kCharacters[2], 0))
                        .append(clanRecord(1, 51, names::kCharacters[3], 1))
                        .append(clanRecord(2, 52, names::kCharacters[4], 3)));

  Target m("maptrans");
  m.seed("shown", Bytes().u8(0x01 | (2 << 1) | 16).u8(1).append(mapTrans()));
  m.seed("swallowed", Bytes().u8(1 << 1).u8(0).append(mapTrans()));

  Target all("client_messages");
  Bytes s;
  s.record(0 | 8, welfare()).record(5, Bytes().u8(110).u8(60).u8(110).u8(60));
  s.record(1 | 16, news()).record(5, Bytes().u8(100).u8(90).u8(100).u8(90));
  s.record(3, Bytes().s8(0).append(clanRecord(0, 1, names::kCharacters[2], 0))).record(4, mapTrans());
  s.record(2, transport(3, 0)).record(5 | (7 << 5), Bytes()).record(6, Bytes().u8(5));
  s.record(7, Bytes().u8(0x9c).u8(1).u8(2));
  all.seed("every-message", s);
}

// [SECTION] A played session

// The selector of a host message record and of a server request record (FuzzCodes), with the code in
// front of the payload when the table has none for it.
Bytes hostRecord(int8_t cmd, const std::vector<uint8_t>& payload, int frames = 0) {
  const int selector = FuzzCodes::selectorOf(FuzzCodes::kHostMessages, cmd);
  Bytes body;
  if (selector == FuzzCodes::kAnyCode) body.s8(cmd);
  body.data.insert(body.data.end(), payload.begin(), payload.end());
  return Bytes().record(selector | (frames << 6), body);
}
Bytes requestRecord(int8_t cmd, const Bytes& payload, int waits = 0) {
  const int selector = FuzzCodes::selectorOf(FuzzCodes::kServerRequests, cmd);
  Bytes body;
  if (selector == FuzzCodes::kAnyCode) body.s8(cmd);
  body.append(payload);
  return Bytes().record(selector | (waits << 5), body);
}

// A session of the dev server's own, played on the shipped content as a client would: the hills'
// fight, a trade and a duel with the server's player there, the tutorial again. What the client sent
// becomes the server requests' seed and what the character was sent the host messages' seed, so both
// reach the newest codes with records of their own, in the formats the server writes.
struct PlayedSession {
  Bytes requests, messages;
};

PlayedSession playSession(const ServerContent& content) {
  PlayedSession out;
  int64_t now = 1'700'000'000'000;
  ServerWorld world(content, [&now] { return now; });
  auto entry = world.enter(content.accounts.front().name);
  if (!entry) return out;
  const int me = entry->charId;
  auto keep = [&](const ServerReply& r) {
    for (const ServerOut& m : r.self) out.messages.append(hostRecord(m.cmd, m.payload));
    for (const auto& [to, m] : r.others)
      if (to == me) out.messages.append(hostRecord(m.cmd, m.payload));
  };
  keep(entry->reply);
  auto ask = [&](int8_t cmd, const Bytes& payload, int waits = 0) {
    out.requests.append(requestRecord(cmd, payload, waits));
    now += int64_t{waits} * 3000;
    HostReader r(payload.data);
    try {
      ServerReply rep = world.handle(me, cmd, r);
      keep(rep);
      return rep;
    } catch (const HostReadError&) {
      return ServerReply{};
    }
  };
  auto control = [&](const std::string& words) {
    out.requests.append(requestRecord(HostCmd::DEV_CONTROL, Bytes().str(words)));
    auto res = world.control(me, words);
    keep(res.out);
    return res.out;
  };
  auto firstInt = [](const ServerReply& r, int8_t cmd) {
    for (const ServerOut& m : r.self)
      if (m.cmd == cmd && m.payload.size() >= 4) return int{HostReader(m.payload).readInt()};
    return -1;
  };
  // To the hills by the village's west exit, and a fight with its first monster.
  ask(HostCmd::CHAR_MOVE, Bytes().s16(20).s16(312));
  ask(HostCmd::CHANGE_MAP, Bytes());
  ask(HostCmd::FINISH_LOAD_MAP, Bytes());
  // Beside the first monster of the hills, which then hits back.
  const ServerMap& hills = content.maps.at(1);
  if (!hills.monsters.empty()) ask(HostCmd::CHAR_MOVE, Bytes().s16(hills.monsters[0].x + 10).s16(hills.monsters[0].y));
  for (int blow = 0; blow < 6; ++blow) {
    ask(HostCmd::ATTACK, Bytes().s8(0).s8(0).s32(0), 1);
    keep(world.step());
  }
  ask(HostCmd::PICK_ITEM, Bytes().s16(1));
  ask(HostCmd::PLAYER_CHAT, Bytes().str("Chào cả nhà"));
  // A trade with the hills' server player: its invitation accepted, an offer, both confirmations.
  const int tradeInvitation = firstInt(control("invite trade"), HostCmd::INVITATION);
  const int trade = firstInt(ask(HostCmd::INVITATION_ACCEPT, Bytes().s32(tradeInvitation)), HostCmd::TRADE_OPEN);
  ServerReply offered = ask(HostCmd::TRADE_OFFER, Bytes().s32(trade).u8(1).s8(0).s32(1).s64(100));
  int revision = 0;
  for (const ServerOut& m : offered.self)
    if (m.cmd == HostCmd::TRADE_OFFER && m.payload.size() >= 8) {
      HostReader r(m.payload);
      r.readInt();
      revision = r.readInt();
    }
  ask(HostCmd::TRADE_CONFIRM, Bytes().s32(trade).s32(revision), 1);
  keep(world.step());
  ask(HostCmd::TRADE_CANCEL, Bytes().s32(trade));
  // Another one, cancelled.
  const int again = firstInt(control("invite trade"), HostCmd::INVITATION);
  const int second = firstInt(ask(HostCmd::INVITATION_ACCEPT, Bytes().s32(again)), HostCmd::TRADE_OPEN);
  ask(HostCmd::TRADE_CANCEL, Bytes().s32(second));
  // A duel: challenged by the server player, then the player's own challenge, and blows at it.
  const int duelInvitation = firstInt(control("invite duel"), HostCmd::INVITATION);
  ask(HostCmd::INVITATION_ACCEPT, Bytes().s32(duelInvitation), 1);
  int opponent = -1;
  for (const ServerBot& b : content.bots)
    if (b.map == 1) {
      opponent = b.charId;
      ask(HostCmd::CHAR_MOVE, Bytes().s16(b.route.front().first).s16(b.route.front().second));
    }
  ask(HostCmd::INVITE_SEND, Bytes().s8(1).s32(opponent));
  for (int blow = 0; blow < 4; ++blow) {
    ask(HostCmd::ATTACK, Bytes().s8(0).s8(1).s32(opponent), 1);
    keep(world.step());
  }
  ask(HostCmd::INVITE_SEND, Bytes().s8(0).s32(opponent));
  control("tutorial again");
  control("captcha 0");
  ask(HostCmd::CAPTCHA_ANSWER, Bytes().str("00000"));
  ask(HostCmd::ATTACK, Bytes().s8(0).s8(0).s32(1));
  return out;
}

// [SECTION] Host messages

void hostTargets() {
  // Selector low 5 bits: the code of FuzzCodes::kHostMessages, 31 the code in the first payload byte.
  Target h("host_messages");
  std::string error;
  auto content = ServerContent::load(gSource + "/server/content", error);
  if (content) {
    // The dev server's own entry answers (player, map, tree), then the rest field by field.
    ServerWorld world(*content, [] { return int64_t{1'700'000'000'000}; });
    if (auto entry = world.enter(content->accounts.front().name)) {
      Bytes b;
      for (const auto& out : entry->reply.self) b.append(hostRecord(out.cmd, out.payload));
      h.seed("entry", b);
    }
    h.seed("played", playSession(*content).messages);
  }
  Bytes rest;
  rest.record(0, Bytes().str("Sai mật khẩu"));
  rest.record(2, Bytes().s64(20).s64(5).s64(50000));
  rest.record(3, Bytes().s32(800).s32(1200).s32(500).s32(900));
  rest.record(4, Bytes().u8(3).u8(1).append(item(8, 10, {})).u8(0).u8(1).append(item(380, 1, {{50, 5}})));
  rest.record(6, Bytes().str(std::string("Bạn nhận được 10 ") + names::kItems[1]));
  rest.record(7 | (1 << 6), Bytes().s16(300).s16(312));
  rest.record(8, Bytes().s16(1));
  rest.record(9, Bytes().str(std::string("BOSS ") + names::kBosses[1] + " vừa xuất hiện tại " + names::kMaps[1] +
                             " khu vực 0"));
  rest.record(10, Bytes().u8(0).u8(5));
  rest.record(11, Bytes().s8(0).str("/mainImage/capcha.png"));
  rest.record(11 | (2 << 6), Bytes().s8(1));
  rest.record(11, Bytes().s8(2));
  rest.record(12, Bytes().u8(1).str("đã làm"));
  // What the played session below does not bring: a blow in a duel, one side's confirmation, a leave.
  using FuzzCodes::kHostMessages, FuzzCodes::selectorOf;
  rest.record(selectorOf(kHostMessages, HostCmd::PLAYER_HURT),
              Bytes().s32(1001).s32(700).s32(1200).s32(100).s32(9001).s8(0));
  rest.record(selectorOf(kHostMessages, HostCmd::TRADE_CONFIRM), Bytes().s32(1).s32(2).u8(1).u8(0));
  rest.record(selectorOf(kHostMessages, HostCmd::PLAYER_LEAVE), Bytes().s32(9001));
  h.seed("every-message", rest);
  // A map whose tiles are cut short: the failure handler finishes the load.
  h.seed("map-cut", Bytes().record(5, Bytes().s16(1).s8(0).str("Bản đồ").s16(0).s16(10).s16(10).u8(2)));
}

// [SECTION] Frame reader

void frameTargets() {
  Target f("frame_reader");
  Bytes two;
  two.u8(7);
  HostFrame::encode(int8_t{103}, welfare().data, two.data);
  HostFrame::encode(int8_t{-105}, transport(10, 0).data, two.data);
  f.seed("two-frames", two);
  Bytes empty;
  empty.u8(1);
  HostFrame::encode(int8_t{-39}, {}, empty.data);
  HostFrame::encode(int8_t{104}, news().data, empty.data);
  f.seed("empty-then-news", empty);
  f.seed("over-the-cap", Bytes().u8(3).s8(104).s32(int64_t{HostFrame::kMaxPayload} + 1).u8(0));
  // First byte 0xF?: a frame of the cap + (second byte % 9 - 4) bytes comes first.
  f.seed("at-the-cap", Bytes().u8(0xF5).u8(4));
  f.seed("over-the-cap-by-one", Bytes().u8(0xF5).u8(5).s8(-39).s32(0));
  Bytes partial;
  partial.u8(9);
  HostFrame::encode(int8_t{-51}, clanRecord(0, 1, names::kCharacters[2], 0).data, partial.data);
  partial.s8(1).s32(100).u8(1);  // a frame cut short
  f.seed("partial", partial);
}

// [SECTION] Server

Bytes request(int selector, const Bytes& payload) { return Bytes().record(selector, payload); }

void serverTargets() {
  // Selector low 5 bits: the request of FuzzCodes::kServerRequests, 31 the code in the first payload
  // byte; the high 3 bits wait 3 s each.
  Target r("server_requests");
  {
    std::string error;
    if (auto content = ServerContent::load(gSource + "/server/content", error))
      r.seed("played", playSession(*content).requests);
  }
  using FuzzCodes::kServerRequests, FuzzCodes::selectorOf;
  const int control15 = selectorOf(kServerRequests, HostCmd::DEV_CONTROL);
  const int answer15 = selectorOf(kServerRequests, HostCmd::CAPTCHA_ANSWER);
  Bytes play;
  play.append(request(1, Bytes().s16(500).s16(312)));
  play.append(request(2, Bytes().s16(1)));
  play.append(request(7, Bytes().s8(0).s8(1).s8(0)));
  play.append(request(7, Bytes().s8(0).s8(1).s8(-1).s16(8)));
  play.append(request(10, Bytes().s8(1)));
  play.append(request(11, Bytes()));
  play.append(request(13, Bytes().s32(0)));
  play.append(request(13 | (7 << 5), Bytes().s32(1)));
  play.append(request(12, Bytes()));
  play.append(request(5, Bytes().s8(1)));
  play.append(request(6, Bytes()));
  r.seed("play", play);
  Bytes travel;
  travel.append(request(1, Bytes().s16(20).s16(312)));
  travel.append(request(3, Bytes()));
  travel.append(request(4, Bytes()));
  travel.append(request(8, Bytes().s8(0)));
  travel.append(request(9 | (7 << 5), Bytes()));
  travel.append(request(0, Bytes().str("demo").str("x")));
  travel.append(request(FuzzCodes::kAnyCode, Bytes().s8(99).u8(1)));
  r.seed("travel", travel);
  Bytes control;
  for (const char* words : {"where", "give 8 3", "transport 5 0", "captcha 0", "clan chat xin chào", "clan history 3",
                            "clan beans 2 5", "clan join Ông Khê", "boss", "kill", "inject 104 0000"})
    control.append(request(control15, Bytes().str(words)));
  control.append(request(selectorOf(kServerRequests, HostCmd::RETURN_HOME), Bytes()));
  r.seed("control", control);
  // A captcha set, answered wrong, with hostile texts and a cut payload, then with no captcha open.
  Bytes captcha;
  captcha.append(request(control15, Bytes().str("captcha 0")));
  for (const char* answer : {"00000", "", "12\n45", "\xff\xfe\x80", "99999999999999999999"})
    captcha.append(request(answer15, Bytes().str(answer)));
  captcha.append(request(answer15, Bytes().s16(40).raw("12")));
  captcha.append(request(control15, Bytes().str("captcha 2")));
  captcha.append(request(answer15, Bytes().str("48213")));
  r.seed("captcha", captcha);

  Target c("server_content");
  const auto& files = ServerContent::kFiles;
  for (size_t i = 0; i < std::size(files); ++i)
    c.seed(std::string("shipped-") + files[i],
           Bytes().u8(static_cast<uint8_t>(i)).raw(readFile(gSource + "/server/content/" + files[i])));
  // A selector of 0xF0 or above drops the file it names (the selector modulo the number of files).
  const size_t items = static_cast<size_t>(
      std::find(std::begin(files), std::end(files), std::string_view("items.json")) - std::begin(files));
  const size_t n = std::size(files);
  c.seed("missing-items", Bytes().u8(static_cast<uint8_t>(0xF0 + (items + n - 0xF0 % n) % n)));

  Target s("server_save");
  std::string error;
  auto content = ServerContent::load(gSource + "/server/content", error);
  if (content) {
    ServerWorld world(*content, [] { return int64_t{1'700'000'000'000}; });
    auto entry = world.enter(content->accounts.front().name);
    if (entry) {
      Bytes claim;
      claim.s32(0);
      HostReader rd(claim.data);
      world.handle(entry->charId, 105, rd);
    }
    s.text("played", world.saveState().dump(1));
  }
  s.text("unknown-version", json{{"version", 2}, {"characters", json::object()}}.dump());
}

// [SECTION] Text loaders

void textTargets() {
  Target i("item_data");
  i.text("shipped", readFile(gSource + "/server/content/items.json"));
  json small = {
      {"items",
       json::array({json{{"id", 8}, {"name", "Bình Máu Nhỏ"}, {"iconId", 3}, {"description", "Hồi máu"}, {"type", 6}},
                    json{{"id", "x"}}})},
      {"options", json::array({json{{"id", 50}, {"name", "$Sức đánh +#%"}}, json{{"id", 1}, {"name", "#"}}})}};
  i.text("small", small.dump());

  Target r("record_store");
  // Key, value, mode (bit 0: the file gets its correct first line), then the file's body.
  auto record = [](const std::string& key, const std::string& value, int mode, const std::string& file) {
    return Bytes()
        .u8(static_cast<int>(key.size()))
        .raw(key)
        .u8(static_cast<int>(value.size()))
        .raw(value)
        .u8(mode)
        .raw(file);
  };
  r.seed("saved-choice",
         record("svselect", "1", 1, json{{"svselect", "0"}, {"svlist", "A:1.2.3.4:14445:0,0,0"}}.dump(2)));
  r.seed("earlier-format", record("svlist", "B:h:1:1,0,0", 0, json{{"svselect", 3}, {"x", "y"}}.dump()));
  r.seed("bad-checksum", record("svselect", "2", 0, "torvane-records-1 00000000 2\n{}"));
  r.seed("damaged", record("svselect", "2", 1, "{\"svselect\": \"1\""));

  Target l("server_list");
  l.text("built-in", "Torvane:127.0.0.1:14445:0,0,0");
  l.text("three", " Một:10.0.0.1:14445:0 , Hai:host.example:3000:1,Ba:h:32767:2,1,2");
  l.text("bad-fields", "A:b:0:0,B:c:40000:1,C:d:5:3,D:e,x,y");

  Target s("script");
  s.text("every-command",
         "# a headless run\n"
         "frames 10\n"
         "tap 120 40   # the menu button\n"
         "down 10 20\nmove 30 40\nup 30 40\nwheel -2\n"
         "key F1\n"
         "type Xin chào # not a comment\n"
         "waitfor 103 300\n"
         "inject 104 0001000000010003416263\n"
         "screenshot after-news.png\n"
         "server claim 0\n"
         "quit\n");
  s.text("error", "frames\r\ntap 1\n");
}

// Small PNG files of the kinds art and mods use and the rarer ones: palette with transparency, grey
// at a low and at 16 bits, interlaced RGBA, and a frame as the screenshot writer makes it.
void pngTarget() {
  Target p("png");
  auto save = [&p](const std::string& name, const std::vector<uint8_t>& file) {
    Bytes b;
    b.data = file;
    p.seed(name, b);
  };
  using PngFiles::Kind;
  auto value = [](unsigned top) {
    return [top](int x, int y, int s) { return unsigned(x * 7 + y * 3 + s * 5) % (top + 1); };
  };
  const std::vector<uint8_t> palette = PngFiles::chunkBytes("PLTE", {10, 20, 30, 200, 100, 50, 0, 255, 0, 9, 9, 9});
  std::vector<uint8_t> paletteAlpha = palette;
  const std::vector<uint8_t> trns = PngFiles::chunkBytes("tRNS", {0, 128});
  paletteAlpha.insert(paletteAlpha.end(), trns.begin(), trns.end());
  save("palette-alpha", PngFiles::makePng(Kind("palette", 3, 2, false, paletteAlpha), 5, 4, value(3)));
  save("grey-2", PngFiles::makePng(Kind("grey", 0, 2), 6, 3, value(3)));
  save("grey-16", PngFiles::makePng(Kind("grey", 0, 16), 3, 3, value(65535)));
  save("grey-alpha", PngFiles::makePng(Kind("grey alpha", 4, 8), 4, 4, value(255)));
  save("rgba-interlaced", PngFiles::makePng(Kind("RGBA", 6, 8, true), 9, 9, value(255)));
  save("rgb-16", PngFiles::makePng(Kind("RGB", 2, 16), 3, 2, value(65535)));
  std::vector<uint8_t> frame(8 * 6 * 3);
  for (size_t i = 0; i < frame.size(); ++i) frame[i] = static_cast<uint8_t>(i / 9 * 40);
  save("frame", HostPng::encodeRgb(frame.data(), 8, 6, 8 * 3));
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: make_corpus <corpus folder> <source folder>\n");
    return 2;
  }
  fuzzQuiet();
  gRoot = argv[1];
  gSource = argv[2];
  clientTargets();
  hostTargets();
  frameTargets();
  serverTargets();
  textTargets();
  pngTarget();
  return 0;
}
