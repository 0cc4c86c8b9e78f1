// T1: the load of the Vietnamese table; the texts are those of resources/TextFields.def.
#include "resources/T1.h"

#include <initializer_list>

#include "host/game/HostServerList.h"
#include "host/toolkit/HostModTools.h"

namespace {

// Fills the text fields by expanding resources/TextFields.def as a run of assignments, then
// replaces the race names and hair styles for one client type. The helpers turn a braced list or a
// named vector into a shared constant array or table, and each call makes its own copy of the
// strings. The client type is read only when load() runs, so it has to be set before.
TextArray texts(std::initializer_list<std::string> list) {
  return std::make_shared<const std::vector<std::string>>(list);
}
TextArray texts(const std::vector<std::string>& list) { return std::make_shared<const std::vector<std::string>>(list); }
TextTable table(std::initializer_list<std::vector<std::string>> rows) {
  return std::make_shared<const std::vector<std::vector<std::string>>>(rows);
}
TextTable table(const std::vector<std::vector<std::string>>& rows) {
  return std::make_shared<const std::vector<std::vector<std::string>>>(rows);
}

// The web link is put between the brackets at load time.
constexpr const char* kPasswordHelp =
    "Để lấy lại mật khẩu, vui lòng liên hệ quản trị viên trong nhóm hỗ trợ của máy chủ (";

// The vectors here are built during static initialization, so load() must not run from another
// file's static initializer, where they may not exist yet.
const std::vector<std::string> kTips = {
    "Đậu thần dùng để tăng KI và HP ngay lập tức",
    "Bạn chỉ mang theo người được 10 hạt đậu. Nếu muốn mang nhiều hơn, hãy xin từ bạn bè trong Bang",
    "Khi có đủ điểm tiềm năng, bạn có thể học miễn phí mọi sách kỹ năng từ Lão Tobrin ở làng Kavira",
    "Bạn không thể bay, dùng kỹ năng, nếu hết KI",
    "Tấn công quái vật cùng bạn bè trong Bang sẽ mang lại nhiều điểm tiềm năng hơn đánh một mình",
    "Tập luyện với bạn bè tại khu vực thích hợp sẽ mang lại nhiều điểm tiềm năng hơn đánh quái vật",
    "Khi được nâng cấp, đậu thần sẽ phục hồi nhiều HP và KI hơn",
    "Vào trò chơi đều đặn mỗi ngày để nhận được Ngọc miễn phí",
    "Đùi gà sẽ phục hồi 100% HP, KI. Cà chua phục hồi 100% KI. Cà rốt phục hồi 100% HP",
    "Cây đậu thần kết một hạt sau một thời gian, cho dù bạn đang offline",
    "Sau 3 ngày không tham gia trò chơi, bạn sẽ bị giảm sức mạnh do lười luyện tập",
    "Bạn sẽ giảm thể lực khi đánh quái, nhưng sẽ tăng lại thể lực khi không đánh nữa",
    "Khi đã hết ngọc, hãy đến gặp Bà Ngân Lam ở làng Kavira để được tặng thêm ngọc",
};

// One row per race: Trái đất, Sellan, Brakka.
const std::vector<std::vector<std::string>> kHairStyles = {
    {"Vệ Phong", "Lạc Sơn", "Minh Kha"},
    {"Vessan", "Oruli", "Thimeo"},
    {"Gorvak", "Brunzo", "Kadrik"},
};

// Client type 7 names its races after the three dragon clans, each with its own hair styles.
constexpr int kDragonClient = 7;
const std::vector<std::string> kDragonRaces = {"Rồng đất", "Rồng xanh", "Rồng đỏ"};
// Row i holds the styles of race i in kDragonRaces, so both lists must keep the same order: "Lam
// Vân" in row 1 belongs to "Rồng xanh".
const std::vector<std::vector<std::string>> kDragonHairStyles = {
    {"Thạch Long", "Sa Vĩ", "Nham Giác"},
    {"Lam Vân", "Bích Hải", "Thanh Lân"},
    {"Xích Diệm", "Hồng Nhung", "Liệt Dương"},
};

}  // namespace

void T1::load() {
#define TEXT(field, value) field = value;
#define NULLABLE(field, value) field = value;
#define TEXTS(field, initial, value) field = value;
#define TABLE(field, initial, value) field = value;
// Expands to nothing, so load() leaves the number fields as they are.
#define NUMBER(field, initial)
#include "resources/TextFields.def"

  // Comes after the include so that these two assignments are the ones that last if the list sets
  // the same fields.
  if (HostSettings::clientType == kDragonClient) {
    MENUGENDER = texts(kDragonRaces);
    hairStyleName = table(kDragonHairStyles);
  }
}
