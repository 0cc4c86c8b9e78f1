// ServerTexts: the Vietnamese texts the dev server sends in its info and refusal messages.
#pragma once

namespace ServerTexts {
inline constexpr const char* LOGIN_WRONG = "Tài khoản hoặc mật khẩu không đúng";
inline constexpr const char* LOGIN_TOO_MANY = "Bạn đã nhập sai quá nhiều lần, vui lòng thử lại sau";
inline constexpr const char* LOGIN_ELSEWHERE = "Tài khoản đã đăng nhập ở nơi khác";
inline constexpr const char* ALREADY_LOGGED_IN = "Bạn đã đăng nhập rồi";
inline constexpr const char* NOT_LOGGED_IN = "Bạn chưa đăng nhập";
inline constexpr const char* SERVER_FULL = "Máy chủ đã đầy, vui lòng thử lại sau";
inline constexpr const char* BAD_REQUEST = "Yêu cầu không hợp lệ";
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
inline constexpr const char* PICKED = "Bạn nhận được ";
inline constexpr const char* NO_TRIP = "Bạn không ở trong chuyến đi nào";
inline constexpr const char* TRIP_WAIT = "Chuyến đi chưa đến nơi, vui lòng chờ";
inline constexpr const char* TRIP_FASTER = "Bạn đã dùng 1 ngọc để tăng tốc";
inline constexpr const char* NO_MILESTONE = "Mốc này không tồn tại";
inline constexpr const char* MILESTONE_RECEIVED = "Bạn đã nhận mốc này rồi.";
inline constexpr const char* MILESTONE_NOT_REACHED = "Bạn chưa đạt mốc này";
inline constexpr const char* MILESTONE_SOLD_OUT = "Bạn đã mua hết lượt của mốc này";
inline constexpr const char* NOT_ENOUGH_COIN = "Bạn không đủ Coin";
inline constexpr const char* MILESTONE_CLAIMED = "Nhận thưởng thành công";
inline constexpr const char* MILESTONE_BOUGHT = "Mua thành công";
}  // namespace ServerTexts
