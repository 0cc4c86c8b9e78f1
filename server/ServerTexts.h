// ServerTexts: the Vietnamese texts the dev server sends in its info and refusal messages.
#pragma once

namespace ServerTexts {
// One wording names both the account and the password, so the answer does not tell the client
// which of the two was wrong.
inline constexpr const char* LOGIN_WRONG = "Tài khoản hoặc mật khẩu không đúng";
inline constexpr const char* LOGIN_TOO_MANY = "Bạn đã nhập sai quá nhiều lần, vui lòng thử lại sau";
inline constexpr const char* LOGIN_ELSEWHERE = "Tài khoản đã đăng nhập ở nơi khác";
inline constexpr const char* ALREADY_LOGGED_IN = "Bạn đã đăng nhập rồi";
// Also the answer to a request that carries the ticket of an earlier login, since
// ServerWorld::handle treats both cases alike.
inline constexpr const char* NOT_LOGGED_IN = "Bạn chưa đăng nhập";
inline constexpr const char* SERVER_FULL = "Máy chủ đã đầy, vui lòng thử lại sau";
inline constexpr const char* BAD_REQUEST = "Yêu cầu không hợp lệ";
// Sent for request codes without a case in ServerWorld::request, and for the magic tree when the
// content sets no bean item.
inline constexpr const char* NOT_SUPPORTED = "Chức năng này chưa được hỗ trợ";
inline constexpr const char* NOT_AT_EXIT = "Bạn cần đứng ở cổng để chuyển bản đồ";
inline constexpr const char* CANNOT_ENTER = "Bạn chưa thể đến khu vực này";
inline constexpr const char* NO_SUCH_ZONE = "Khu vực không tồn tại";
inline constexpr const char* ZONE_FULL = "Khu vực đã đầy";
inline constexpr const char* BAD_POSITION = "Vị trí không hợp lệ";
inline constexpr const char* NO_ITEM = "Không có vật phẩm ở ô này";
inline constexpr const char* CANNOT_USE = "Vật phẩm này không thể sử dụng";
inline constexpr const char* ITEM_GONE = "Vật phẩm không còn nữa";
inline constexpr const char* ITEM_TOO_FAR = "Bạn đứng quá xa vật phẩm";
inline constexpr const char* NOT_YOURS = "Vật phẩm này không phải của bạn";
inline constexpr const char* BAG_FULL = "Hành trang không đủ chỗ trống";
// A prefix: the item's name is appended, so the space at the end has to stay.
inline constexpr const char* PICKED = "Bạn nhận được ";
inline constexpr const char* NO_TRIP = "Bạn không ở trong chuyến đi nào";
inline constexpr const char* TRIP_WAIT = "Chuyến đi chưa đến nơi, vui lòng chờ";
inline constexpr const char* TRIP_FASTER = "Bạn đã dùng 1 ngọc để tăng tốc";
inline constexpr const char* NO_MILESTONE = "Mốc này không tồn tại";
inline constexpr const char* MILESTONE_RECEIVED = "Bạn đã nhận mốc này rồi.";
inline constexpr const char* MILESTONE_NOT_REACHED = "Bạn chưa đạt mốc này";
inline constexpr const char* MILESTONE_SOLD_OUT = "Bạn đã mua hết lượt của mốc này";
// Answers a purchase milestone whose price is above the character's coins; nothing is taken in
// that case.
inline constexpr const char* NOT_ENOUGH_COIN = "Bạn không đủ Coin";
inline constexpr const char* MILESTONE_CLAIMED = "Nhận thưởng thành công";
inline constexpr const char* MILESTONE_BOUGHT = "Mua thành công";
// Refuses a request that needs a living character. KILLED below is the notice of the death itself,
// so the two are not interchangeable.
inline constexpr const char* DEAD = "Bạn đã bị hạ gục, hãy về nhà";
inline constexpr const char* KILLED = "Bạn đã bị hạ gục";
inline constexpr const char* NOT_DEAD = "Bạn vẫn còn sống";
inline constexpr const char* RETURNED_HOME = "Bạn đã được đưa về nhà";
inline constexpr const char* TREE_NOT_HOME = "Bạn cần về nhà để thu hoạch đậu";
inline constexpr const char* TREE_EMPTY = "Cây đậu thần chưa có hạt";
inline constexpr const char* TREE_HARVESTED = "Bạn thu hoạch được ";  // + count + TREE_BEANS
// Begins with a space because the number stands directly before it: 5 beans read "Bạn thu hoạch
// được 5 hạt đậu".
inline constexpr const char* TREE_BEANS = " hạt đậu";
inline constexpr const char* NO_CAPSULE_LIST = "Bạn chưa mở danh sách dịch chuyển";
inline constexpr const char* CAPSULE_RETURN = "Về chỗ cũ: ";  // + the map's name
inline constexpr const char* NO_SKILL = "Bạn chưa học chiêu thức này";
inline constexpr const char* SKILL_COOLDOWN = "Chiêu thức chưa hồi xong";
inline constexpr const char* NOT_ENOUGH_MP = "Không đủ KI để dùng chiêu thức";
inline constexpr const char* TARGET_GONE = "Mục tiêu không còn nữa";
inline constexpr const char* TARGET_TOO_FAR = "Mục tiêu ở quá xa";
inline constexpr const char* LEVEL_UP = "Bạn đã lên cấp ";  // + the new level
inline constexpr const char* CONTROL_REFUSED = "Lệnh điều khiển không được phép";
// Boss announcements: a five-character lead-in, then the boss and its place.
inline constexpr const char* BOSS_LEAD = "BOSS ";
// Follows BOSS_LEAD and the boss's name; the map's name, BOSS_ZONE and the zone number come after
// it. The spaces at both ends separate the joined parts.
inline constexpr const char* BOSS_APPEARED = " vừa xuất hiện tại ";
inline constexpr const char* BOSS_KILLED_BY = " vừa bị ";
// Stands between the hunter's name and the place, so a kill line reads lead-in, boss,
// BOSS_KILLED_BY, hunter, this text, place.
inline constexpr const char* BOSS_KILLED_AT = " tiêu diệt tại ";
inline constexpr const char* BOSS_ZONE = " khu vực ";
// The hunter named in a kill line when no character is online to take the credit.
inline constexpr const char* BOSS_HUNTER = "Thợ Săn Vô Danh";
}  // namespace ServerTexts
