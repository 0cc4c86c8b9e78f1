// T1: the texts of the Vietnamese table, in the table's declaration order.
#include "resources/T1.h"

#include <initializer_list>

#include "host/game/HostServerList.h"
#include "host/toolkit/HostModTools.h"

namespace {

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
const std::vector<std::vector<std::string>> kDragonHairStyles = {
    {"Thạch Long", "Sa Vĩ", "Nham Giác"},
    {"Lam Vân", "Bích Hải", "Thanh Lân"},
    {"Xích Diệm", "Hồng Nhung", "Liệt Dương"},
};

}  // namespace

void T1::load() {
  confirmChangeServer = "Bạn có muốn đổi máy chủ khác không?";
  chooseDefaultsv = "Chọn máy chủ mặc định";
  winLose = "Thành tích thắng thua";
  learnSkill = "Học kỹ năng";
  updSkill = "Nâng cấp kỹ năng";
  proficiency = "Độ thành thạo";
  delacc = "Xóa tài khoản";
  notiINAPP = "Giao dịch nạp ngọc đang được xử lý, vui lòng chờ trong giây lát.";
  notiRuby = "Bạn không đủ hồng ngọc để thực hiện.";
  equip = "Sử dụng";
  unlock = "Mở khóa";
  radaCard = "Thẻ rada";
  not_enough_money_1 = "Bạn không đủ tiền, còn thiếu ";
  napngoc = "Nạp ngọc";
  functionMaintain1 = "Chức năng này đang được bảo trì, vui lòng quay lại sau.";
  tang = "Tặng";
  kquaVongQuay = "Con số may mắn";
  useGem = "Tự động hồi sinh";
  autoFunction = "Chức năng auto";
  choitiep = "Chơi tiếp";
  attack = "Tấn công";
  defend = "Phòng thủ";
  follow = "Đi theo";
  status = "Trạng thái";
  gohome = "Về nhà";
  pet = "Đệ tử";
  maychutathoacmatsong = "Máy chủ đã tắt hoặc mạng bị mất sóng, vui lòng thử lại sau.";
  cauhinhthap = "Cấu hình thấp";
  cauhinhcao = "Cấu hình cao";
  combineSpell = "Đang niệm chú kết hợp...";
  combineFail = "Kết hợp thất bại";
  combineSuccess = "Kết hợp thành công";
  turnOnAnalog = "Bàn phím ảo";
  turnOffAnalog = "Bàn phím ảo";
  analog = "Bàn phím ảo";
  inventory_Pass = "Mật khẩu rương đồ";
  input_Inventory_Pass = "Nhập mật khẩu rương đồ";
  input_Inventory_Pass_wrong = "Mật khẩu rương đồ không đúng";
  REGISTOPROTECT = "Hãy đăng ký tài khoản để bảo vệ nhân vật của bạn.";
  turnOnSound = "Âm thanh";
  turnOffSound = "Âm thanh";
  REGISTERING = "Đang đăng ký...";
  SENDINGMSG = "Đang gửi tin nhắn...";
  SENTMSG = "Đã gửi tin nhắn";
  NOSENDMSG = "Bạn đã hủy gửi tin nhắn.";
  sendMsgSuccess = "Gửi tin nhắn thành công";
  cannotSendMsg = "Không thể gửi tin nhắn";
  sendGuessMsgSuccess = "Đã gửi tin nhắn đăng ký cho tài khoản chơi thử.";
  sendMsgFail = "Gửi tin nhắn thất bại";
  ALERT_PRIVATE_PASS_1 = "Mật khẩu bảo vệ phải gồm từ 6 đến 10 chữ số.";
  ALERT_PRIVATE_PASS_2 = "Mật khẩu bảo vệ không được trùng với mật khẩu đăng nhập.";
  INPUT_PRIVATE_PASS = "Nhập mật khẩu bảo vệ";
  change_account = "Đổi tài khoản";
  alreadyHadAccount1 = "Bạn đã có tài khoản?";
  alreadyHadAccount2 = "Hãy đăng nhập để tiếp tục.";
  userBlank = "Tên tài khoản không được để trống";
  passwordBlank = "Mật khẩu không được để trống";
  accTooShort = "Tên tài khoản phải có ít nhất 5 ký tự";
  phoneInvalid = "Số điện thoại không hợp lệ";
  emailInvalid = "Địa chỉ email không hợp lệ";
  registerNewAcc = "Đăng ký tài khoản mới";
  selectServer = "Chọn\nmáy chủ";
  selectServer2 = "Chọn máy chủ";
  forgetPass = "Quên mật khẩu";
  password = "Mật khẩu";
  LOGINLABELS = texts({"Chưa có tài khoản xin", "chọn menu đăng ký."});
  msg = "Tin nhắn";
  msgg = texts({"Tin", "nhắn"});
  no_msg = "Không có tin nhắn";
  cancelAccountProtection = "Hủy bảo vệ tài khoản";
  plsCheckAcc = "Vui lòng kiểm tra lại tài khoản và mật khẩu";
  phone = "Số điện thoại";
  email = "Địa chỉ email";
  acc = "Tài khoản:";
  pwd = "Mật khẩu:";
  goToWebForPassword = kPasswordHelp + HostServerList::webLink + ")";
  kavira = "Làng Kavira";
  character = "Nhân vật";
  account = "Tài khoản";
  account_server = "Tài khoản trên máy chủ";
  char_name_blank = "Tên nhân vật không được để trống";
  char_name_short = "Tên nhân vật quá ngắn";
  char_name_long = "Tên nhân vật quá dài";
  changeNameChar = "Đổi tên nhân vật";
  char_name = "Tên nhân vật";
  login = "Đăng nhập";
  login2 = "Đăng nhập ngay";
  register_ = "Đăng ký";
  WAIT = "Chờ";
  PLEASEWAIT = "Xin chờ";
  CONNECTING = "Đang kết nối";
  LOGGING = "Đang đăng nhập";
  LOADING = "Đang tải";
  downloading_data = "Đang tải dữ liệu";
  select_server = "Vui lòng chọn máy chủ";
  pls_restart_game_error = "Có lỗi xảy ra, vui lòng khởi động lại trò chơi.";
  pls_restart_game_error2 = "Dữ liệu bị lỗi, hãy xóa dữ liệu và khởi động lại trò chơi.";
  lost_connection = "Mất kết nối với máy chủ.";
  check_3G = "Vui lòng kiểm tra kết nối mạng (3G hoặc Wi-Fi).";
  UPDATE = "Cập nhật";
  change_zone = "Đổi khu vực";
  select_zone = "Chọn khu vực";
  website = "Trang chủ";
  server = "Máy chủ";
  planet = "Hành tinh";
  MENUME = texts({"Hành trang", "Kỹ năng", "Tiềm năng", "Thông tin", "Trang bị"});
  MENUGENDER = texts({"Trái đất", "Sellan", "Brakka"});
  CHAR_ORDER = texts({"Thách đấu", "Luyện tập", "Cừu sát", "Kết bạn", "Mời vào bang", "Phục hồi", "Xem thông tin",
                      "Chat riêng", "Mời vào tộc", "Chặn xin vào tộc"});
  mainTab1 = table({{"Nhiệm", "Vụ"}, {"Hành", "Trang"}, {"Kỹ", "Năng"}, {"Chức", "Năng"}});
  mainTab2 = table({{"Nhiệm", "Vụ"}, {"Hành", "Trang"}, {"Kỹ", "Năng"}, {"Bang", "Hội"}, {"Chức", "Năng"}});
  petMainTab = table({{"Đệ", "Tử"}, {"Thông", "Tin"}, {"Trạng", "Thái"}, {"Hành", "Trang"}});
  petMainTab2 = table({{"Đệ", "Tử"}, {"Thông", "Tin"}, {"Trạng", "Thái"}});
  key_skill_qwerty = texts({"Vào\nphím 1", "Vào\nphím 2", "Vào\nphím 3", "Vào\nphím 4", "Vào\nphím 5", "Vào\nphím 6",
                            "Vào\nphím 7", "Vào\nphím 8", "Vào\nphím 9", "Vào\nphím 0"});
  key_skill = texts({"Vào\nphím 7", "Vào\nphím 8", "Vào\nphím 9", "Vào\nphím 10", "Vào\nphím 11", "", "", "", "", ""});
  SKILL_FAIL = "Không thể dùng kỹ năng lúc này";
  HP_EMPTY = "Bạn đã hết HP";
  ZONE_HERE = "Bạn đang ở khu vực này";
  DES_TASK = texts({"Hãy đi tìm ", " ở ", " để nhận nhiệm vụ.",
                    "Bạn đã hoàn thành hết nhiệm vụ phiên bản này, vui lòng chờ cho đến khi ra phiên bản tiếp theo."});
  DIES = texts({"Kiệt sức", "Chờ", "Về nhà", "Hồi sinh\nngay\n(1 ngọc)"});
  SYNTHESIS = texts({"Bản đồ", "Nhiệm vụ", "Gia tộc"});
  tips = texts(kTips);
  TASK_INPUT_CLASS = "Hãy chọn lớp nhân vật để nhận nhiệm vụ.";
  SERI_NUM = "Số seri";
  CARD_CODE = "Mã thẻ";
  pay_card = "Nạp thẻ";
  pay_card2 = "Nạp thẻ cào";
  serial_blank = "Số seri không được để trống";
  card_code_blank = "Mã thẻ không được để trống";
  billion = "tỷ";
  million = "triệu";
  MENU = "Danh mục";
  CLOSE = "Đóng";
  ON = "Bật";
  OFF = "Tắt";
  ENABLE = "Kích hoạt";
  DELETE = "Xóa";
  VIEW = "Xem";
  CONTINUE = "Tiếp tục";
  NEXTSTEP = "Bước tiếp theo";
  USE = "Dùng";
  SORT = "Sắp xếp";
  YES = "Có";
  NO = "Không";
  EXIT = "Thoát";
  CHAT = "Trò chuyện";
  REVENGE = "Trả thù";
  OK = "OK";
  retry = "Thử lại";
  uncheck = "Bỏ chọn";
  remember = "Ghi nhớ";
  ACCEPT = "Đồng ý";
  CANCEL = "Hủy";
  SELECT = "Chọn";
  enter = "Vào";
  open_link = "Mở liên kết";
  DOYOUWANTEXIT = "Bạn có muốn thoát trò chơi không?";
  NEWCHAR = "Tạo nhân vật";
  BACK = "Quay lại";
  LOCKED = "Đã khóa";
  KILL = "Hạ gục";
  KILLBOSS = "Tiêu diệt boss";
  NOLOCK = "Chưa khóa";
  XU = "đồng xu";
  LUONG = "lượng vàng";
  RUBY = "hồng ngọc";
  PK_NOW = "Bạn đang ở trạng thái đồ sát";
  CUU_SAT = "Cừu sát";
  NOT_ENOUGH_MP = "Không đủ KI để dùng kỹ năng";
  you_receive = "Bạn nhận được ";
  MONTH = "tháng";
  WEEK = "tuần";
  DAY = "ngày";
  HOUR = "giờ";
  SECOND = "giây";
  MINUTE = "phút";
  LEARN_SKILL = "Học kỹ năng mới";
  rank = "Xếp hạng";
  active_point = "Điểm năng động";
  friend_ = "Bạn bè";
  enemy = "Kẻ thù";
  no_friend = "Bạn chưa có người bạn nào";
  chat_world = "Kênh thế giới";
  change_flag = "Đổi cờ";
  gameInfo = "Thông báo";
  quayso = HostModTools::menuTitle;
  option = "Tùy chọn";
  high = "Cao";
  medium = "Trung bình";
  low = "Thấp";
  increase_vga = "Tăng độ phân giải";
  decrease_vga = "Giảm độ phân giải";
  serverchat_off = "Thông báo từ máy chủ";
  serverchat_on = "Thông báo từ máy chủ";
  x2Screen = "Phóng to màn hình (x2)";
  x1Screen = "Màn hình gốc (x1)";
  changeSizeScreen = "Đổi kích thước màn hình";
  aura_off = "Tắt hào quang";
  aura_on = "Bật hào quang";
  aura_off_2 = "Hào quang: tắt";
  aura_on_2 = "Hào quang: bật";
  hat_off = "Ẩn mũ";
  hat_on = "Hiện mũ";
  chest = "Rương đồ";
  chestt = texts({"Rương", "Đồ"});
  inventory = texts({"Hành", "Trang"});
  combine = texts({"Kết", "hợp"});
  mapp = texts({"Bản", "đồ"});
  item_give = texts({"Item", "cho"});
  item_receive = texts({"Item", "nhận"});
  zonee = texts({"Khu", "Vực"});
  zone = "Khu vực";
  map = "Bản đồ";
  item_receive2 = "Vật phẩm nhận được";
  item = "Vật phẩm";
  give_upper = "CHO";
  receive_upper = "NHẬN";
  receive_all = "Nhận tất cả";
  no_map = "Không có bản đồ";
  go_to_quest = "Đến nơi làm nhiệm vụ";
  from_earth = "Dành cho người Trái đất";
  from_sellan = "Dành cho người Sellan";
  from_brakka = "Dành cho người Brakka";
  expire = "Hết hạn";
  pow_request = "Yêu cầu sức mạnh: ";
  your_pow = "Sức mạnh của bạn: ";
  used = "Đã dùng";
  place = "Vị trí";
  FOREVER = "Vĩnh viễn";
  NOUPGRADE = "Không thể nâng cấp";
  NOTUPGRADE = "Chưa nâng cấp";
  UPGRADE = "Nâng cấp";
  UPGRADING = "Đang nâng cấp";
  make_shortcut = "Tạo phím tắt";
  into_place = "Đặt vào ô";
  move_to_chest = "Cất vào rương";
  move_to_chest2 = "Cất\nrương";
  press_chat_querty = "Nhấn Enter để trò chuyện";
  press_chat = "Nhấn phím * để trò chuyện";
  saying = " nói: ";
  miss = "Trượt";
  donate = "Cho";
  receive = "Nhận";
  press_twice = "Nhấn hai lần để chọn";
  can_harvest = "Đã có thể thu hoạch";
  do_accept_qwerty = "Nhấn Y để đồng ý (";
  do_accept = "Nhấn # để đồng ý (";
  plsRestartGame = "Vui lòng khởi động lại trò chơi";
  is_online = "Đang trực tuyến";
  is_offline = "Đang ngoại tuyến";
  make_friend = "Kết bạn";
  chat_player = "Trò chuyện riêng";
  chat_with = "Trò chuyện với ";
  clan_capsuledonate = "Viên nang đã quyên góp";
  clan_capsuleself = "Viên nang của bạn";
  clan_point = "Điểm bang";
  give_pea = "Cho đậu";
  receive_pea = "Nhận đậu";
  request_pea = "Xin đậu";
  time = "Thời gian";
  received = "Đã nhận";
  power = "Sức mạnh";
  join_date = "Ngày gia nhập";
  clan_leader = "Bang chủ";
  clan_coleader = "Phó bang";
  power_point = "Điểm sức mạnh";
  member = "Thành viên";
  memberr = texts({"Thành", "viên"});
  chatClan = texts({"Chat", "bang"});
  leaveClan = texts({"Rời", "bang"});
  createClan = texts({"Lập", "bang"});
  findClan = texts({"Tìm", "bang"});
  khau_hieuu = texts({"Khẩu", "hiệu"});
  bieu_tuongg = texts({"Biểu", "tượng"});
  request_pea2 = texts({"Xin", "đậu"});
  level = "Cấp độ";
  clan_birthday = "Ngày thành lập";
  clan_list = "Danh sách bang";
  create = "Tạo";
  find = "Tìm";
  leave = "Rời";
  not_join_clan = "Bạn chưa gia nhập bang nào";
  clanEmpty = texts({"Hiện tại bang chỉ có", " 1 thành viên là bạn.", " Xin chờ có người xin vào.",
                     " Bạn có thể chọn vào nhân vật", " khác để mời họ vào bang"});
  input_clan_name = "Nhập tên bang";
  clan_name = "Tên bang";
  chat_clan = "Trò chuyện trong bang";
  input_clan_name_to_create = "Nhập tên bang muốn lập";
  input_clan_slogan = "Nhập khẩu hiệu của bang";
  do_u_want_join_clan = "Bạn có muốn xin vào bang ";
  select_clan_icon = "Chọn biểu tượng bang";
  request_join_clan = "Xin vào";
  view_clan_member = "Xem thành viên";
  create_clan_co_leader = "Phong phó bang";
  create_clan_leader = "Nhường chức bang chủ";
  disable_clan_mastership = "Bãi chức";
  kick_clan_mem = "Đuổi khỏi bang";
  clan_name_blank = "Tên bang không được để trống";
  clan_slogan_blank = "Khẩu hiệu không được để trống";
  cannot_find_clan = "Không tìm thấy bang nào";
  ago = "trước";
  findingClan = "Đang tìm bang...";
  trade = "Giao dịch";
  not_lock_trade = "Chưa khóa giao dịch";
  not_lock_trade_upper = "CHƯA KHÓA";
  locked_trade = "Đã khóa giao dịch";
  locked_trade_upper = "ĐÃ KHÓA";
  lock_trade = "Khóa giao dịch";
  wait_opp_lock_trade = "Chờ đối phương khóa giao dịch";
  press_done = "Nhấn Xong để hoàn tất giao dịch";
  THROW = "Vứt bỏ";
  SPLIT = "Tách";
  done = "Xong";
  opponent = "Đối phương";
  you = "Bạn";
  mlock = "Khóa";
  money_trade = "Tiền giao dịch";
  GETOUT = "Lấy ra";
  MOVEOUT = "Bỏ ra";
  MOVEFORPET = "Cho đệ tử";
  GETOUTMONEY = "Rút tiền";
  GETINMONEY = "Gửi tiền";
  SENDMONEY = "Chuyển tiền";
  GETIN = "Cất vào";
  SALE = "Bán";
  SALES = "Bán nhiều";
  SALEALL = "Bán tất cả";
  BUY = "Mua";
  BUYS = "Mua nhiều";
  input_money_to_trade = "Nhập số tiền muốn giao dịch";
  input_money = "Nhập số tiền";
  input_money_wrong = "Số tiền không hợp lệ";
  not_enough_money = "Bạn không đủ tiền";
  input_quantity_to_trade = "Nhập số lượng muốn giao dịch";
  input_quantity = "Nhập số lượng";
  input_quantity_wrong = "Số lượng không hợp lệ";
  already_has_item = "Bạn đã có vật phẩm này rồi";
  unlock_item_to_trade = "Hãy mở khóa vật phẩm trước khi giao dịch";
  root = "Gốc";
  need = "cần";
  need_upper = "Cần";
  free = "Miễn phí";
  free1 = "Không mất phí";
  free2 = "Lượt miễn phí";
  select_item = "Chọn vật phẩm";
  random = "Ngẫu nhiên";
  say_hello = "Xin chào, ta có thể giúp gì cho con?";
  say_wat_do_u_want_to_buy = "Con muốn mua gì nào?";
  say_wat_do_u_want_to_buy2 = "Hãy chọn món đồ con muốn mua.";
  do_u_sure_to_trade = "Bạn có chắc chắn muốn giao dịch không?";
  learn_with = "Học với giá ";
  buy_with = "Mua với giá ";
  can_not_do_when_die = "Không thể thực hiện khi đang kiệt sức";
  use_for_combine = "Dùng để kết hợp";
  use_for_trade = "Dùng để giao dịch";
  not_enough_luong_world_channel = "Bạn không đủ lượng vàng để trò chuyện trên kênh thế giới";
  world_channel_5_luong = "Mỗi lần trò chuyện trên kênh thế giới tốn 5 lượng vàng";
  want_to_trade = " muốn giao dịch với bạn";
  hasJustUpgrade1 = "Bạn vừa nâng cấp ";
  hasJustUpgrade2 = " lên cấp ";
  potential_to_learn = "Tiềm năng cần để học: ";
  potential_point = "Điểm tiềm năng";
  achievement_point = "Điểm thành tích";
  increase = "tăng";
  increase_upper = "Tăng";
  not_enough_potential_point1 = "Bạn không đủ điểm tiềm năng, cần ";
  not_enough_potential_point2 = " điểm tiềm năng";
  use_potential_point_for1 = "Dùng ";
  use_potential_point_for2 = " điểm tiềm năng để tăng ";
  for_HP = "HP gốc";
  for_KI = "KI gốc";
  for_hit_point = "sức đánh gốc";
  for_armor = "giáp gốc";
  for_crit = "chí mạng gốc";
  can_buy_from_Tobrin1 = "Sách kỹ năng này có thể";
  can_buy_from_Tobrin2 = "mua từ Lão Tobrin";
  can_buy_from_Tobrin3 = "ở làng Kavira";
  HP = "Sinh lực (HP)";
  KI = "Nội lực (KI)";
  hit_point = "Sức đánh";
  armor = "Giáp";
  vitality = "Thể lực";
  critical = "Chí mạng";
  cap_do = "Cấp độ: ";
  KI_consume = "KI tiêu hao";
  cooldown = "Thời gian hồi chiêu";
  milisecond = "mili giây";
  max_level_reach = "Đã đạt cấp độ tối đa";
  next_level_require = "Yêu cầu cấp tiếp theo: ";
  potential = "Tiềm năng";
  potential2 = "Điểm tiềm năng: ";
  not_learn = "Chưa học";
  learn_require = "Yêu cầu để học: ";
  learn = "Học";
  to_gain_20hp = "để tăng 20 HP";
  to_gain_20mp = "để tăng 20 KI";
  to_gain_1pow = "để tăng 1 sức đánh";
  hairStyleName = table(kHairStyles);
  hp_ki_full = "HP và KI đã đầy";
  quest_place = "Nơi làm nhiệm vụ";
  no_mission = "Không có nhiệm vụ";
  reward_mission = "Phần thưởng nhiệm vụ";
  achievement_mission = "Nhiệm vụ thành tích";
  trangbi = "Trang bị";
  wat_do_u_want = "Bạn muốn làm gì?";
  off = "Chọn";
  on = "Chọn";
  select_map = "Chọn nơi muốn đến";
  offPlease = "Hãy tắt chức năng này trước";
  onPlease = "Hãy bật chức năng này trước";
  choigame = "Vào trò chơi";
  no_enemy = "Bạn chưa có kẻ thù nào";
  kigui = "Ký gửi";
  kiguiXu = "Ký gửi bằng xu";
  kiguiLuong = "Ký gửi bằng lượng vàng";
  kiguiXuchat = "Nhập giá bán bằng xu";
  kiguiLuongchat = "Nhập giá bán bằng lượng vàng";
  huykigui = "Hủy ký gửi";
  nhantien = "Nhận tiền";
  dangban = "Đang bán";
  daban = "Đã bán";
  num = "Số lượng";
  upTop = "Đưa lên đầu";
  page = "Trang";
  getDown = "Hạ xuống";
  getUp = "Đưa lên";
  notYetSell = "Chưa bán được";
  charger = "Phí ký gửi";
  finishGarvel = "Chuyến đi đã kết thúc";
  note = "Ghi chú";
  regNote = "Lưu ý: hãy ghi nhớ tài khoản và mật khẩu để giữ an toàn cho nhân vật.";
  remain = "Còn lại";
  faster = "Tăng tốc";
  fasterQuestion = "Bạn có đến tương lai ngay bây giờ với giá 1 ngọc không ?";
  chuacotaikhoan = "Chưa có tài khoản";
  taidulieudechoi = "Tải dữ liệu để chơi";
  huy = "Hủy bỏ";
  taidulieu = "Tải dữ liệu";
  xoadulieu = "Xóa dữ liệu";
  deletaDataNote = "Xóa dữ liệu sẽ tải lại toàn bộ hình ảnh của trò chơi. Bạn có muốn tiếp tục không?";
  playNew = "Chơi mới";
  playAcc = "Chơi bằng tài khoản";
  vuilongnhapduthongtin = "Vui lòng nhập đủ thông tin";
  not_register_yet = "Bạn chưa đăng ký tài khoản";
  nhanngoc = "Nhận ngọc";
  fusion = "Hợp thể";
  sure_fusion = "Bạn có chắc chắn muốn hợp thể không?";
  fusionForever = "Hợp thể vĩnh viễn";
  xinchucmung = "Xin chúc mừng";
  den = "Đi đến";
  nhatvatpham = "Nhặt vật phẩm";

  if (HostSettings::clientType == kDragonClient) {
    MENUGENDER = texts(kDragonRaces);
    hairStyleName = table(kDragonHairStyles);
  }
}
