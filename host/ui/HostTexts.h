// The captions the host itself shows. The client points them at its text table; the host has
// built-in Vietnamese fallbacks so it works on its own.
#pragma once

#include <functional>
#include <string>

#include "host/HostHooks.h"

// Supplies captions by id: get asks the client's lookup first and uses the built-in text when
// there is no lookup or its answer is empty. A new id belongs before NOT_ENOUGH_MONEY, because the
// trade window sizes its caption cache from that enumerator, and it needs its own case in
// fallback.
enum class HostTextId {
  OK, CANCEL, YES, NO, CLOSE, PLEASEWAIT, LOST_CONNECTION, CONNECTING, SELECT, ACCEPT, LOGIN, SELECT_SERVER, SERVER,
  MENU, INVITE_CLAN, CHALLENGE,
  // The trade window (TRADE also names the player menu's trade request).
  TRADE, TRADE_YOU, TRADE_LOCK, TRADE_LOCKED, TRADE_NOT_LOCKED, TRADE_WAIT_PARTNER, TRADE_MONEY, TRADE_SELECT_ITEM,
  TRADE_MONEY_BUTTON, TRADE_INPUT_MONEY, TRADE_INPUT_QUANTITY, MONEY_WRONG, QUANTITY_WRONG, NOT_ENOUGH_MONEY
};

class HostTexts {
public:
  static std::string get(HostTextId id) {
    // The hook is read on each call and nothing is kept here, so a lookup installed later serves
    // the calls after it.
    if (const auto& lookup = HostHooks::table().hostText) {
      std::string s = lookup(id);
      // An empty answer counts as a missing caption, so the client cannot blank a caption this
      // way.
      if (!s.empty()) return s;
    }
    return fallback(id);
  }
  static std::string fallback(HostTextId id) {
    // There is no default label, which lets a compiler with enum switch warnings point out an id
    // that lacks a case.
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
      case HostTextId::TRADE_YOU: return "Bạn";
      case HostTextId::TRADE_LOCK: return "Khóa";
      case HostTextId::TRADE_LOCKED: return "ĐÃ KHÓA";
      case HostTextId::TRADE_NOT_LOCKED: return "CHƯA KHÓA";
      case HostTextId::TRADE_WAIT_PARTNER: return "Chờ đối phương khóa giao dịch";
      case HostTextId::TRADE_MONEY: return "Tiền giao dịch";
      case HostTextId::TRADE_SELECT_ITEM: return "Chọn vật phẩm";
      case HostTextId::TRADE_MONEY_BUTTON: return "Nhập số tiền";
      case HostTextId::TRADE_INPUT_MONEY: return "Nhập số tiền muốn giao dịch";
      case HostTextId::TRADE_INPUT_QUANTITY: return "Nhập số lượng muốn giao dịch";
      case HostTextId::MONEY_WRONG: return "Số tiền không hợp lệ";
      case HostTextId::QUANTITY_WRONG: return "Số lượng không hợp lệ";
      case HostTextId::NOT_ENOUGH_MONEY: return "Bạn không đủ tiền";
    }
    // Reached for an id without a case, such as an integer cast to the enum; the caller then gets
    // an empty string.
    return {};
  }
};
