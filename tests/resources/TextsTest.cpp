// The text table: its state before the first load, the quoted texts and arrays after it, reloads,
// client type 7, the web link, and a sweep over every field.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "host/HostHooks.h"
#include "host/game/HostServerList.h"
#include "host/input/HostCanvas.h"
#include "host/text/HostText.h"
#include "host/toolkit/HostModTools.h"
#include "resources/T1.h"
#include "resources/mResources.h"

namespace {

using Texts = std::vector<std::string>;
using Rows = std::vector<std::vector<std::string>>;

// Walks the registry and returns a pointer to the entry itself, or null for an unknown name. Most
// callers dereference the result at once, so the names in the lists here must match the registry's
// spelling exactly.
const mResources::Field* field(std::string_view name) {
  for (const auto& f : mResources::fields())
    if (f.name == name) return &f;
  return nullptr;
}

// The text of a single-text field after a load ("" when it holds none).
std::string textOf(const mResources::Field& f) {
  // get_if yields a pointer to the stored pointer, hence the two stars: the first reaches the
  // registry's pointer, the second the text variable. Reading through it gives the current value,
  // not one saved when the registry was built.
  if (auto* s = std::get_if<std::string*>(&f.ref)) return **s;
  // A null text and an empty one both come out as "" here, so a test that must tell them apart has
  // to ask has_value() itself. Arrays, tables and the byte field also end up as "".
  if (auto* n = std::get_if<NullableText*>(&f.ref)) return (*n)->value_or("");
  return {};
}

// A single text is either a plain string or one that may be null. The loops that call textOf test
// this first, because its "" for the other kinds would look like a real empty text.
bool isSingle(const mResources::Field& f) {
  return std::holds_alternative<std::string*>(f.ref) || std::holds_alternative<NullableText*>(f.ref);
}

// Texts the client's screens and the host show exactly as written.
const std::vector<std::pair<std::string, std::string>> kQuoted = {
    {"PLEASEWAIT", "Xin chờ"},
    {"SELECT", "Chọn"},
    {"faster", "Tăng tốc"},
    {"fasterQuestion", "Bạn có đến tương lai ngay bây giờ với giá 1 ngọc không ?"},
    {"YES", "Có"},
    {"NO", "Không"},
    {"request_pea", "Xin đậu"},
    {"request_join_clan", "Xin vào"},
    {"ago", "trước"},
    {"do_accept_qwerty", "Nhấn Y để đồng ý ("},
    {"do_accept", "Nhấn # để đồng ý ("},
    {"donate", "Cho"},
    {"receive", "Nhận"},
    {"OK", "OK"},
    {"CLOSE", "Đóng"},
    {"CANCEL", "Hủy"},
    {"ACCEPT", "Đồng ý"},
    {"WAIT", "Chờ"},
    {"autoFunction", "Chức năng auto"},
    {"confirmChangeServer", "Bạn có muốn đổi máy chủ khác không?"},
    {"chooseDefaultsv", "Chọn máy chủ mặc định"},
    {"selectServer", "Chọn\nmáy chủ"},
    {"selectServer2", "Chọn máy chủ"},
    {"server", "Máy chủ"},
    {"change_zone", "Đổi khu vực"},
    {"select_zone", "Chọn khu vực"},
    {"zone", "Khu vực"},
    {"map", "Bản đồ"},
    {"select_map", "Chọn nơi muốn đến"},
    {"gameInfo", "Thông báo"},
    {"useGem", "Tự động hồi sinh"},
    {"equip", "Sử dụng"},
    {"kquaVongQuay", "Con số may mắn"},
    {"off", "Chọn"},
    {"on", "Chọn"},
    {"turnOnSound", "Âm thanh"},
    {"turnOffSound", "Âm thanh"},
    {"turnOnAnalog", "Bàn phím ảo"},
    {"turnOffAnalog", "Bàn phím ảo"},
    {"analog", "Bàn phím ảo"},
    {"serverchat_off", "Thông báo từ máy chủ"},
    {"serverchat_on", "Thông báo từ máy chủ"},
    {"quayso", "Chức Năng MOD"},
};

// These are compared as whole vectors, so the length counts as well as the words. That is why
// key_skill spells out its five trailing empty strings: the array must still have ten entries,
// with the first five filled.
const std::vector<std::pair<std::string, Texts>> kQuotedArrays = {
    {"LOGINLABELS", {"Chưa có tài khoản xin", "chọn menu đăng ký."}},
    {"msgg", {"Tin", "nhắn"}},
    {"MENUME", {"Hành trang", "Kỹ năng", "Tiềm năng", "Thông tin", "Trang bị"}},
    {"CHAR_ORDER",
     {"Thách đấu", "Luyện tập", "Cừu sát", "Kết bạn", "Mời vào bang", "Phục hồi", "Xem thông tin", "Chat riêng",
      "Mời vào tộc", "Chặn xin vào tộc"}},
    {"key_skill_qwerty",
     {"Vào\nphím 1", "Vào\nphím 2", "Vào\nphím 3", "Vào\nphím 4", "Vào\nphím 5", "Vào\nphím 6", "Vào\nphím 7",
      "Vào\nphím 8", "Vào\nphím 9", "Vào\nphím 0"}},
    {"key_skill", {"Vào\nphím 7", "Vào\nphím 8", "Vào\nphím 9", "Vào\nphím 10", "Vào\nphím 11", "", "", "", "", ""}},
    {"DES_TASK",
     {"Hãy đi tìm ", " ở ", " để nhận nhiệm vụ.",
      "Bạn đã hoàn thành hết nhiệm vụ phiên bản này, vui lòng chờ cho đến khi ra phiên bản tiếp theo."}},
    {"DIES", {"Kiệt sức", "Chờ", "Về nhà", "Hồi sinh\nngay\n(1 ngọc)"}},
    {"SYNTHESIS", {"Bản đồ", "Nhiệm vụ", "Gia tộc"}},
    {"chestt", {"Rương", "Đồ"}},
    {"inventory", {"Hành", "Trang"}},
    {"combine", {"Kết", "hợp"}},
    {"mapp", {"Bản", "đồ"}},
    {"item_give", {"Item", "cho"}},
    {"item_receive", {"Item", "nhận"}},
    {"zonee", {"Khu", "Vực"}},
    {"memberr", {"Thành", "viên"}},
    {"chatClan", {"Chat", "bang"}},
    {"leaveClan", {"Rời", "bang"}},
    {"createClan", {"Lập", "bang"}},
    {"findClan", {"Tìm", "bang"}},
    {"khau_hieuu", {"Khẩu", "hiệu"}},
    {"bieu_tuongg", {"Biểu", "tượng"}},
    {"request_pea2", {"Xin", "đậu"}},
    {"clanEmpty",
     {"Hiện tại bang chỉ có", " 1 thành viên là bạn.", " Xin chờ có người xin vào.", " Bạn có thể chọn vào nhân vật",
      " khác để mời họ vào bang"}},
};

// Each inner list is one tab's caption, split into its two lines. The loaded shapes need not match
// the ones before the load: petMainTab grows from 2 rows to 4, and petMainTab2 goes from one row
// of 3 to three rows of 2.
const std::vector<std::pair<std::string, Rows>> kQuotedTables = {
    {"mainTab1", {{"Nhiệm", "Vụ"}, {"Hành", "Trang"}, {"Kỹ", "Năng"}, {"Chức", "Năng"}}},
    {"mainTab2", {{"Nhiệm", "Vụ"}, {"Hành", "Trang"}, {"Kỹ", "Năng"}, {"Bang", "Hội"}, {"Chức", "Năng"}}},
    {"petMainTab", {{"Đệ", "Tử"}, {"Thông", "Tin"}, {"Trạng", "Thái"}, {"Hành", "Trang"}}},
    {"petMainTab2", {{"Đệ", "Tử"}, {"Thông", "Tin"}, {"Trạng", "Thái"}}},
};

// The tips in order; the third and the last are the game world's own and only checked for presence.
const Texts kTips = {
    "Đậu thần dùng để tăng KI và HP ngay lập tức",
    "Bạn chỉ mang theo người được 10 hạt đậu. Nếu muốn mang nhiều hơn, hãy xin từ bạn bè trong Bang",
    "",
    "Bạn không thể bay, dùng kỹ năng, nếu hết KI",
    "Tấn công quái vật cùng bạn bè trong Bang sẽ mang lại nhiều điểm tiềm năng hơn đánh một mình",
    "Tập luyện với bạn bè tại khu vực thích hợp sẽ mang lại nhiều điểm tiềm năng hơn đánh quái vật",
    "Khi được nâng cấp, đậu thần sẽ phục hồi nhiều HP và KI hơn",
    "Vào trò chơi đều đặn mỗi ngày để nhận được Ngọc miễn phí",
    "Đùi gà sẽ phục hồi 100% HP, KI. Cà chua phục hồi 100% KI. Cà rốt phục hồi 100% HP",
    "Cây đậu thần kết một hạt sau một thời gian, cho dù bạn đang offline",
    "Sau 3 ngày không tham gia trò chơi, bạn sẽ bị giảm sức mạnh do lười luyện tập",
    "Bạn sẽ giảm thể lực khi đánh quái, nhưng sẽ tăng lại thể lực khi không đánh nữa",
    "",
};

// Looks through the single texts only, which is enough for the sweep that calls it, since that
// skips arrays and tables. The exemption is needed: the text "OK" equals its own field name and
// would fail there, though it is right.
bool isQuoted(std::string_view name) {
  for (const auto& [n, t] : kQuoted)
    if (n == name) return true;
  return false;
}

}  // namespace

TEST(Texts, RegistryHoldsEveryFieldOnceInDeclarationOrder) {
  const auto& all = mResources::fields();
  std::set<std::string_view> names;
  for (const auto& f : all) {
    EXPECT_FALSE(f.name.empty());
    // insert() reports false in second when the name is already in the set, so a field registered
    // twice fails here and is named in the message.
    EXPECT_TRUE(names.insert(f.name).second) << f.name;
  }
  EXPECT_EQ(all.front().name, "confirmChangeServer");
  EXPECT_EQ(all.back().name, "nhatvatpham");
  // Each check adds 0 or 1, so one pass sorts the registry by kind. The expected counts, 417 + 27
  // + 5 + 1, come to 450 fields; adding or removing a field means changing one of them and the
  // order list in the last test.
  int singles = 0, arrays = 0, tables = 0, bytes = 0;
  for (const auto& f : all) {
    singles += isSingle(f);
    arrays += std::holds_alternative<TextArray*>(f.ref);
    tables += std::holds_alternative<TextTable*>(f.ref);
    bytes += std::holds_alternative<int8_t*>(f.ref);
  }
  EXPECT_EQ(singles, 417);
  EXPECT_EQ(arrays, 27);
  EXPECT_EQ(tables, 5);
  EXPECT_EQ(bytes, 1);
  // Compares addresses, not values: the entry must point at the real variable, so that a read
  // through the registry sees what a load writes.
  EXPECT_EQ(std::get<int8_t*>(field("language")->ref), &mResources::language);
  // The keyword names keep their texts under the underscore spelling.
  EXPECT_EQ(std::get<std::string*>(field("register")->ref), &mResources::register_);
  EXPECT_EQ(std::get<std::string*>(field("friend")->ref), &mResources::friend_);
}

// Describes the state at program start, so it needs to run before anything in the same process
// loads the texts. GoogleTest runs the tests of a suite in the order they are defined unless told
// to shuffle, which is why this one stands ahead of those that load.
TEST(Texts, BeforeTheFirstLoadNullFieldsEmptyTextsAndPreloadLengths) {
  EXPECT_FALSE(HostCanvas::resourcesLoaded);
  EXPECT_EQ(mResources::language, 0);
  const auto& all = mResources::fields();
  // Whether a field starts as null depends on where it is declared, so three landmark fields are
  // looked up by name and the rule below is written in terms of their positions.
  size_t tang = 0, pass = 0, lang = 0;
  for (size_t i = 0; i < all.size(); ++i) {
    if (all[i].name == "tang") tang = i;
    if (all[i].name == "input_Inventory_Pass") pass = i;
    if (all[i].name == "language") lang = i;
  }
  int nulls = 0;
  for (size_t i = 0; i < all.size(); ++i) {
    const auto& f = all[i];
    if (!isSingle(f)) continue;
    // Two stretches start as null: from tang to input_Inventory_Pass, both included, and
    // everything after language except two named fields. The first holds 22 single texts and the
    // second 39, which gives the 61 counted below. input_Inventory_Pass_wrong comes right after
    // the first stretch and so starts as an empty string.
    bool expectNull = (i >= tang && i <= pass) || (i > lang && f.name != "no_enemy" && f.name != "not_register_yet");
    // The field's type has to agree with the rule too: a text that may be null must lie inside a
    // null stretch, and a plain string outside one.
    if (auto* n = std::get_if<NullableText*>(&f.ref)) {
      EXPECT_TRUE(expectNull) << f.name;
      EXPECT_FALSE((*n)->has_value()) << f.name;
      ++nulls;
    } else {
      EXPECT_FALSE(expectNull) << f.name;
      EXPECT_EQ(*std::get<std::string*>(f.ref), "") << f.name;
    }
  }
  EXPECT_EQ(nulls, 61);

  // Lengths the arrays have before a load, which are not all kept by it. tips goes from 12 to 13
  // entries, and khau_hieuu and bieu_tuongg from 1 to 2, so code that runs this early must not
  // rely on the loaded lengths.
  const std::vector<std::pair<std::string, size_t>> lengths = {
      {"LOGINLABELS", 2}, {"msgg", 2},         {"MENUME", 5},
      {"MENUGENDER", 3},  {"CHAR_ORDER", 10},  {"key_skill_qwerty", 10},
      {"key_skill", 10},  {"DES_TASK", 4},     {"DIES", 4},
      {"SYNTHESIS", 3},   {"tips", 12},        {"chestt", 2},
      {"inventory", 2},   {"combine", 2},      {"mapp", 2},
      {"item_give", 2},   {"item_receive", 2}, {"zonee", 2},
      {"memberr", 2},     {"chatClan", 2},     {"leaveClan", 2},
      {"createClan", 2},  {"findClan", 2},     {"khau_hieuu", 1},
      {"bieu_tuongg", 1}, {"request_pea2", 2}, {"clanEmpty", 5}};
  // Equals the number of arrays counted in the registry test, so a new array field needs a row
  // here as well.
  ASSERT_EQ(lengths.size(), 27u);
  for (const auto& [name, n] : lengths) {
    const TextArray& a = *std::get<TextArray*>(field(name)->ref);
    ASSERT_TRUE(a) << name;
    ASSERT_EQ(a->size(), n) << name;
    // && binds tighter than ?:, so the single space is expected only for the first entry of
    // DES_TASK and "" for all the others.
    for (size_t i = 0; i < n; ++i) EXPECT_EQ((*a)[i], name == "DES_TASK" && i == 0 ? " " : "") << name << i;
  }
  // Name, rows, columns. Every row of a table must have the same width, and petMainTab2 starts as
  // one row of three empty texts.
  const std::vector<std::tuple<std::string, size_t, size_t>> shapes = {
      {"mainTab1", 4, 2}, {"mainTab2", 5, 2}, {"petMainTab", 2, 2}, {"petMainTab2", 1, 3}, {"hairStyleName", 3, 3}};
  for (const auto& [name, rows, cols] : shapes) {
    const TextTable& t = *std::get<TextTable*>(field(name)->ref);
    ASSERT_TRUE(t) << name;
    ASSERT_EQ(t->size(), rows) << name;
    for (const auto& row : *t) {
      ASSERT_EQ(row.size(), cols) << name;
      for (const auto& s : row) EXPECT_EQ(s, "") << name;
    }
  }
}

TEST(Texts, LoadLanguagueRecordsTheLanguageAndLoadsTheSameTexts) {
  // The two numbers differ only in what is recorded: 2 and -1 lead to the same texts, and the
  // negative one is stored as given.
  mResources::loadLanguague(2);
  EXPECT_EQ(mResources::language, 2);
  EXPECT_TRUE(HostCanvas::resourcesLoaded);
  // Copied into a local string, because the second load writes to the field and a reference would
  // compare it with itself.
  std::string select = mResources::SELECT;
  mResources::loadLanguague(-1);
  EXPECT_EQ(mResources::language, -1);
  EXPECT_EQ(mResources::SELECT, select);
  EXPECT_EQ(mResources::SELECT, "Chọn");
}

TEST(Texts, QuotedTextsAndArraysAfterLoad) {
  mResources::loadLanguague(0);
  for (const auto& [name, text] : kQuoted) {
    const auto* f = field(name);
    ASSERT_NE(f, nullptr) << name;
    EXPECT_EQ(textOf(*f), text) << name;
  }
  // The first star follows the registry's pointer and the second the shared pointer to the array,
  // so the contents are compared and not the addresses.
  for (const auto& [name, texts] : kQuotedArrays) EXPECT_EQ(**std::get<TextArray*>(field(name)->ref), texts) << name;
  for (const auto& [name, rows] : kQuotedTables) EXPECT_EQ(**std::get<TextTable*>(field(name)->ref), rows) << name;

  ASSERT_EQ(mResources::tips->size(), kTips.size());
  for (size_t i = 0; i < kTips.size(); ++i) {
    // An empty string in kTips marks a tip whose wording is not fixed here; it must merely be
    // longer than 20 UTF-16 units. Counting units rather than bytes matters, since many Vietnamese
    // letters take two or three bytes in UTF-8.
    if (kTips[i].empty()) {
      EXPECT_GT(HostText::utf16Length((*mResources::tips)[i]), 20) << "tip " << i;
    } else {
      EXPECT_EQ((*mResources::tips)[i], kTips[i]) << "tip " << i;
    }
  }

  // Races: the first is Earth; the names of one set are distinct, as are the hair styles.
  ASSERT_EQ(mResources::MENUGENDER->size(), 3u);
  EXPECT_EQ((*mResources::MENUGENDER)[0], "Trái đất");
  // A set drops repeats, so a size of 3 proves the three names differ. The hair styles below work
  // the same way, across all rows: 3 rows of 3 must leave 9 different names.
  EXPECT_EQ(std::set<std::string>(mResources::MENUGENDER->begin(), mResources::MENUGENDER->end()).size(), 3u);
  ASSERT_EQ(mResources::hairStyleName->size(), 3u);
  std::set<std::string> styles;
  for (const auto& row : *mResources::hairStyleName) {
    ASSERT_EQ(row.size(), 3u);
    for (const auto& s : row) {
      EXPECT_FALSE(s.empty());
      styles.insert(s);
    }
  }
  EXPECT_EQ(styles.size(), 9u);
  // This is the second name in the client type 7 set, so the check shows that the ordinary set was
  // loaded. It needs a client type other than 7 at this point.
  EXPECT_NE((*mResources::MENUGENDER)[1], "Rồng xanh");
}

TEST(Texts, TwoLoadsGiveEqualTextsAndNewArrays) {
  T1::load();
  // Copying the shared pointer keeps the first load's array alive. Without that, its memory could
  // be reused by the second load, and the address comparison further down would prove nothing.
  TextArray tips = mResources::tips;
  TextTable tabs = mResources::mainTab1;
  std::vector<std::string> first;
  for (const auto& f : mResources::fields())
    if (isSingle(f)) first.push_back(textOf(f));
  T1::load();
  std::vector<std::string> second;
  for (const auto& f : mResources::fields())
    if (isSingle(f)) second.push_back(textOf(f));
  // Equal texts together with different array addresses show that a load replaces the arrays
  // instead of filling the old ones in place. Code that kept a pointer from before goes on seeing
  // the old contents until it fetches the field again.
  EXPECT_EQ(first, second);
  for (const auto& f : mResources::fields()) {
    if (auto* a = std::get_if<TextArray*>(&f.ref)) {
      EXPECT_TRUE(**a) << f.name;
    }
    if (auto* t = std::get_if<TextTable*>(&f.ref)) {
      EXPECT_TRUE(**t) << f.name;
    }
  }
  EXPECT_NE(tips.get(), mResources::tips.get());
  EXPECT_NE(tabs.get(), mResources::mainTab1.get());
  EXPECT_EQ(*tips, *mResources::tips);
  EXPECT_EQ(tips->size(), 13u);  // the kept array stays as it was
}

TEST(Texts, ClientTypeSevenSwapsRacesAndHairStyles) {
  // Set outright so the baseline does not depend on what an earlier test left behind. The type has
  // to be set before each load, because the load is what picks the names.
  HostSettings::clientType = 4;
  T1::load();
  TextTable normalStyles = mResources::hairStyleName;
  HostSettings::clientType = 7;
  T1::load();
  EXPECT_EQ(*mResources::MENUGENDER, (Texts{"Rồng đất", "Rồng xanh", "Rồng đỏ"}));
  ASSERT_EQ(mResources::hairStyleName->size(), 3u);
  for (size_t r = 0; r < 3; ++r) {
    ASSERT_EQ((*mResources::hairStyleName)[r].size(), 3u);
    for (const auto& s : (*mResources::hairStyleName)[r]) EXPECT_FALSE(s.empty());
  }
  // Both tables are 3 by 3, so the difference must lie in the names themselves. normalStyles is
  // still intact because it shares ownership of the earlier table.
  EXPECT_NE(*mResources::hairStyleName, *normalStyles);
  // Going back to 4 and loading again checks that the swap leaves no trace, and it also gives the
  // following tests the ordinary names.
  HostSettings::clientType = 4;
  T1::load();
  EXPECT_EQ((*mResources::MENUGENDER)[0], "Trái đất");
  EXPECT_EQ(*mResources::hairStyleName, *normalStyles);
}

TEST(Texts, PasswordHelpCarriesTheWebLinkOfTheLastLoad) {
  HostServerList::webLink = "https://first.example";
  T1::load();
  const std::string help = mResources::goToWebForPassword;
  EXPECT_TRUE(HostText::contains(help, "(https://first.example)"));
  EXPECT_EQ(help.back(), ')');
  HostServerList::webLink = "https://second.example";
  // The link is built into the text during the load, so changing webLink alone has no effect.
  // Whoever sets a new link has to load again before the help shows it.
  EXPECT_EQ(mResources::goToWebForPassword, help);
  T1::load();
  EXPECT_TRUE(HostText::contains(mResources::goToWebForPassword, "(https://second.example)"));
  EXPECT_EQ(mResources::goToWebForPassword.substr(0, help.size() - 22), help.substr(0, help.size() - 22));
}

TEST(Texts, OptionsCaptionIsTheToolkitMenuTitleAtLoad) {
  // The caption is taken from this title when the texts load. The title stays changed afterwards,
  // while the quoted list expects quayso to be "Chức Năng MOD", so the quoted test has to run
  // ahead of this one.
  HostModTools::menuTitle = "Tiện ích";
  T1::load();
  EXPECT_EQ(mResources::quayso, "Tiện ích");
}

TEST(Texts, NoUnquotedTextIsEmptyOrItsOwnName) {
  T1::load();
  std::set<std::string> seen;
  for (const auto& f : mResources::fields()) {
    if (!isSingle(f) || isQuoted(f.name)) continue;
    std::string text = textOf(f);
    // Trimming and lowering first means that a text of spaces counts as empty, and that
    // differences in case cannot hide a text that merely repeats its field name.
    std::string plain = HostText::toLower(HostText::trim(text));
    std::string name = HostText::toLower(f.name);
    EXPECT_FALSE(plain.empty()) << f.name;
    EXPECT_NE(plain, name) << f.name;
    // Catches a name used as a text with its underscores turned into spaces: "Clan point" would
    // fail for clan_point. A field whose proper text really is its name has to be added to
    // kQuoted, as OK is.
    EXPECT_NE(plain, HostText::replaceAll(name, "_", " ")) << f.name;
    EXPECT_TRUE(HostText::isValidUtf8(text)) << f.name;
    EXPECT_FALSE(HostText::contains(plain, "todo")) << f.name;
  }
  // Every null field holds a text after the load.
  for (const auto& f : mResources::fields()) {
    // Covers the quoted fields too, which the loop above skips. It asks has_value() directly
    // because textOf would show a missing text as "".
    if (auto* n = std::get_if<NullableText*>(&f.ref)) {
      EXPECT_TRUE((*n)->has_value()) << f.name;
    }
  }
}

TEST(Texts, HostCaptionsComeFromTheTableOnceLoaded) {
  HostHooks::table().hostText = mResources::hostText;
  EXPECT_EQ(HostTexts::get(HostTextId::CANCEL), "Hủy");  // the host's own text before the load
  T1::load();
  // Writing a text of the test's own into the field proves that the host reads the table at the
  // moment of the call, with no copy kept from the load.
  mResources::lost_connection = "Mất kết nối.";
  EXPECT_EQ(HostTexts::get(HostTextId::LOST_CONNECTION), "Mất kết nối.");
  EXPECT_EQ(HostTexts::get(HostTextId::PLEASEWAIT), "Xin chờ");
  EXPECT_EQ(HostTexts::get(HostTextId::OK), "OK");
  // The player pick menu's commands, from the table's list of player commands: the first and the fifth.
  EXPECT_EQ(HostTexts::get(HostTextId::CHALLENGE), "Thách đấu");
  EXPECT_EQ(HostTexts::get(HostTextId::INVITE_CLAN), "Mời vào bang");
  EXPECT_EQ(HostTexts::get(HostTextId::TRADE), "Giao dịch");
  // The array's contents are const, so the whole array is swapped for a new one. With a single
  // entry left, the first command still comes from the table, while the fifth, at index 4, lies
  // past the end and falls back.
  mResources::CHAR_ORDER = std::make_shared<const std::vector<std::string>>(std::vector<std::string>{"Đấu"});
  mResources::trade = "Đổi đồ";
  EXPECT_EQ(HostTexts::get(HostTextId::CHALLENGE), "Đấu");
  EXPECT_EQ(HostTexts::get(HostTextId::INVITE_CLAN), "Mời vào bang") << "a list too short: the host's own";
  EXPECT_EQ(HostTexts::get(HostTextId::TRADE), "Đổi đồ");
  // Puts back the three fields overwritten above, so that later tests find the ordinary texts. The
  // hook is then cleared because it, too, outlives the test.
  T1::load();
  HostHooks::table().hostText = nullptr;
}

TEST(Texts, FieldsFollowTheTablesDeclarationOrder) {
  // The names use the registry's spelling, so register and friend stand without an underscore. The
  // pieces join into one string, so each line needs its final space; without it, two names would
  // run together and the count would be off.
  const std::string order =
      "confirmChangeServer chooseDefaultsv winLose learnSkill updSkill proficiency delacc notiINAPP "
      "notiRuby equip unlock radaCard not_enough_money_1 napngoc functionMaintain1 tang kquaVongQuay "
      "useGem autoFunction choitiep attack defend follow status gohome pet maychutathoacmatsong "
      "cauhinhthap cauhinhcao combineSpell combineFail combineSuccess turnOnAnalog turnOffAnalog analog "
      "inventory_Pass input_Inventory_Pass input_Inventory_Pass_wrong REGISTOPROTECT turnOnSound "
      "turnOffSound REGISTERING SENDINGMSG SENTMSG NOSENDMSG sendMsgSuccess cannotSendMsg "
      "sendGuessMsgSuccess sendMsgFail ALERT_PRIVATE_PASS_1 ALERT_PRIVATE_PASS_2 INPUT_PRIVATE_PASS "
      "change_account alreadyHadAccount1 alreadyHadAccount2 userBlank passwordBlank accTooShort "
      "phoneInvalid emailInvalid registerNewAcc selectServer selectServer2 forgetPass password LOGINLABELS "
      "msg msgg no_msg cancelAccountProtection plsCheckAcc phone email acc pwd goToWebForPassword kavira "
      "character account account_server char_name_blank char_name_short char_name_long changeNameChar "
      "char_name login login2 register WAIT PLEASEWAIT CONNECTING LOGGING LOADING downloading_data "
      "select_server pls_restart_game_error pls_restart_game_error2 lost_connection check_3G UPDATE "
      "change_zone select_zone website server planet MENUME MENUGENDER CHAR_ORDER mainTab1 mainTab2 "
      "petMainTab petMainTab2 key_skill_qwerty key_skill SKILL_FAIL HP_EMPTY ZONE_HERE DES_TASK DIES "
      "SYNTHESIS tips TASK_INPUT_CLASS SERI_NUM CARD_CODE pay_card pay_card2 serial_blank card_code_blank "
      "billion million MENU CLOSE ON OFF ENABLE DELETE VIEW CONTINUE NEXTSTEP USE SORT YES NO EXIT CHAT "
      "REVENGE OK retry uncheck remember ACCEPT CANCEL SELECT enter open_link DOYOUWANTEXIT NEWCHAR BACK "
      "LOCKED KILL KILLBOSS NOLOCK XU LUONG RUBY PK_NOW CUU_SAT NOT_ENOUGH_MP you_receive MONTH WEEK DAY "
      "HOUR SECOND MINUTE LEARN_SKILL rank active_point friend enemy no_friend chat_world change_flag "
      "gameInfo quayso option high medium low increase_vga decrease_vga serverchat_off serverchat_on "
      "x2Screen x1Screen changeSizeScreen aura_off aura_on aura_off_2 aura_on_2 hat_off hat_on chest "
      "chestt inventory combine mapp item_give item_receive zonee zone map item_receive2 item give_upper "
      "receive_upper receive_all no_map go_to_quest from_earth from_sellan from_brakka expire pow_request "
      "your_pow used place FOREVER NOUPGRADE NOTUPGRADE UPGRADE UPGRADING make_shortcut into_place "
      "move_to_chest move_to_chest2 press_chat_querty press_chat saying miss donate receive press_twice "
      "can_harvest do_accept_qwerty do_accept plsRestartGame is_online is_offline make_friend chat_player "
      "chat_with clan_capsuledonate clan_capsuleself clan_point give_pea receive_pea request_pea time "
      "received power join_date clan_leader clan_coleader power_point member memberr chatClan leaveClan "
      "createClan findClan khau_hieuu bieu_tuongg request_pea2 level clan_birthday clan_list create find "
      "leave not_join_clan clanEmpty input_clan_name clan_name chat_clan input_clan_name_to_create "
      "input_clan_slogan do_u_want_join_clan select_clan_icon request_join_clan view_clan_member "
      "create_clan_co_leader create_clan_leader disable_clan_mastership kick_clan_mem clan_name_blank "
      "clan_slogan_blank cannot_find_clan ago findingClan trade not_lock_trade not_lock_trade_upper "
      "locked_trade locked_trade_upper lock_trade wait_opp_lock_trade press_done THROW SPLIT done opponent "
      "you mlock money_trade GETOUT MOVEOUT MOVEFORPET GETOUTMONEY GETINMONEY SENDMONEY GETIN SALE SALES "
      "SALEALL BUY BUYS input_money_to_trade input_money input_money_wrong not_enough_money "
      "input_quantity_to_trade input_quantity input_quantity_wrong already_has_item unlock_item_to_trade "
      "root need need_upper free free1 free2 select_item random say_hello say_wat_do_u_want_to_buy "
      "say_wat_do_u_want_to_buy2 do_u_sure_to_trade learn_with buy_with can_not_do_when_die "
      "use_for_combine use_for_trade not_enough_luong_world_channel world_channel_5_luong want_to_trade "
      "hasJustUpgrade1 hasJustUpgrade2 potential_to_learn potential_point achievement_point increase "
      "increase_upper not_enough_potential_point1 not_enough_potential_point2 use_potential_point_for1 "
      "use_potential_point_for2 for_HP for_KI for_hit_point for_armor for_crit can_buy_from_Tobrin1 "
      "can_buy_from_Tobrin2 can_buy_from_Tobrin3 HP KI hit_point armor vitality critical cap_do KI_consume "
      "cooldown milisecond max_level_reach next_level_require potential potential2 not_learn learn_require "
      "learn to_gain_20hp to_gain_20mp to_gain_1pow hairStyleName hp_ki_full quest_place no_mission "
      "reward_mission achievement_mission trangbi wat_do_u_want off on select_map offPlease onPlease "
      "language choigame no_enemy kigui kiguiXu kiguiLuong kiguiXuchat kiguiLuongchat huykigui nhantien "
      "dangban daban num upTop page getDown getUp notYetSell charger finishGarvel note regNote remain "
      "faster fasterQuestion chuacotaikhoan taidulieudechoi huy taidulieu xoadulieu deletaDataNote playNew "
      "playAcc vuilongnhapduthongtin not_register_yet nhanngoc fusion sure_fusion fusionForever "
      "xinchucmung den nhatvatpham ";
  // The last line ends in a space as well, and trimming it keeps the split from yielding an empty
  // name at the end.
  std::vector<std::string> expected = HostText::split(HostText::trim(order), " ");
  ASSERT_EQ(expected.size(), mResources::kFieldCount);
  // A moved field fails at each position between its old place and its new one, so the lowest
  // index reported shows where to look. The null stretches in the test before the first load
  // depend on this same order.
  for (size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(mResources::fields()[i].name, expected[i]) << i;
}
