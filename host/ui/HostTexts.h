// The captions the host itself shows. The client points them at its text table; the host has
// built-in Vietnamese fallbacks so it works on its own.
#pragma once

#include <functional>
#include <string>

#include "host/HostHooks.h"

enum class HostTextId {
  OK, CANCEL, YES, NO, CLOSE, PLEASEWAIT, LOST_CONNECTION, CONNECTING, SELECT, ACCEPT, LOGIN, SELECT_SERVER, SERVER,
  MENU, INVITE_CLAN, CHALLENGE, TRADE
};

class HostTexts {
public:
  static std::string get(HostTextId id) {
    if (const auto& lookup = HostHooks::table().hostText) {
      std::string s = lookup(id);
      if (!s.empty()) return s;
    }
    return fallback(id);
  }
  static std::string fallback(HostTextId id) {
    switch (id) {
      case HostTextId::OK: return "OK";
      case HostTextId::CANCEL: return "Hủy";
      case HostTextId::YES: return "Có";
      case HostTextId::NO: return "Không";
      case HostTextId::CLOSE: return "Đóng";
      case HostTextId::PLEASEWAIT: return "Xin chờ";
      case HostTextId::LOST_CONNECTION: return "Mất kết nối với máy chủ.";
      case HostTextId::CONNECTING: return "Đang kết nối";
      case HostTextId::SELECT: return "Chọn";
      case HostTextId::ACCEPT: return "Đồng ý";
      case HostTextId::LOGIN: return "Đăng nhập";
      case HostTextId::SELECT_SERVER: return "Chọn máy chủ";
      case HostTextId::SERVER: return "Máy chủ";
      case HostTextId::MENU: return "Danh mục";
      case HostTextId::INVITE_CLAN: return "Mời vào bang";
      case HostTextId::CHALLENGE: return "Thách đấu";
      case HostTextId::TRADE: return "Giao dịch";
    }
    return {};
  }
};
