// mResources: the language load and the registry of the table's fields.
#include "resources/mResources.h"

#include "host/input/HostCanvas.h"
#include "resources/T1.h"

// Fills the client's text table and lets other code read it by id or by name. loadLanguague stores
// the number, has T1::load assign the static fields, and only then marks the resources loaded, so
// that whoever sees the mark finds the texts filled in. hostText copies out the field behind a
// host caption id, and fields pairs each field's name with a typed pointer to it.
void mResources::loadLanguague(int8_t newLanguage) {
  language = newLanguage;
  T1::load();
  HostCanvas::markResourcesLoaded();
}

std::string mResources::hostText(HostTextId id) {
  switch (id) {
    case HostTextId::OK:
      return OK;
    case HostTextId::CANCEL:
      return CANCEL;
    case HostTextId::YES:
      return YES;
    case HostTextId::NO:
      return NO;
    case HostTextId::CLOSE:
      return CLOSE;
    case HostTextId::PLEASEWAIT:
      return PLEASEWAIT;
    case HostTextId::LOST_CONNECTION:
      return lost_connection;
    case HostTextId::CONNECTING:
      return CONNECTING;
    case HostTextId::SELECT:
      return SELECT;
    case HostTextId::ACCEPT:
      return ACCEPT;
    case HostTextId::LOGIN:
      return login;
    case HostTextId::SELECT_SERVER:
      return selectServer2;
    case HostTextId::SERVER:
      return server;
    case HostTextId::MENU:
      return MENU;
    // The player commands' list: challenge first, the clan invitation fifth.
    case HostTextId::INVITE_CLAN:
      // The fifth entry is index 4, so the list must hold more than 4 texts. A null or shorter
      // list gives an empty text instead of a read past its end.
      return CHAR_ORDER && CHAR_ORDER->size() > 4 ? (*CHAR_ORDER)[4] : std::string();
    case HostTextId::CHALLENGE:
      return CHAR_ORDER && !CHAR_ORDER->empty() ? (*CHAR_ORDER)[0] : std::string();
    case HostTextId::TRADE:
      return trade;
    case HostTextId::TRADE_YOU:
      return you;
    case HostTextId::TRADE_LOCK:
      return mlock;
    case HostTextId::TRADE_LOCKED:
      return locked_trade_upper;
    case HostTextId::TRADE_NOT_LOCKED:
      return not_lock_trade_upper;
    case HostTextId::TRADE_WAIT_PARTNER:
      return wait_opp_lock_trade;
    case HostTextId::TRADE_MONEY:
      return money_trade;
    case HostTextId::TRADE_SELECT_ITEM:
      return select_item;
    case HostTextId::TRADE_MONEY_BUTTON:
      return input_money;
    case HostTextId::TRADE_INPUT_MONEY:
      return input_money_to_trade;
    case HostTextId::TRADE_INPUT_QUANTITY:
      return input_quantity_to_trade;
    case HostTextId::MONEY_WRONG:
      return input_money_wrong;
    case HostTextId::QUANTITY_WRONG:
      return input_quantity_wrong;
    case HostTextId::NOT_ENOUGH_MONEY:
      return not_enough_money;
  }
  // An id that no case handles ends here with an empty text.
  return {};
}

namespace {

// A trailing underscore keeps a field clear of a C++ keyword; the name the text is known by has none.
constexpr std::string_view fieldName(std::string_view field) {
  // "register_" becomes "register", and a name without the underscore comes back whole. The result
  // is a view into the argument, which must therefore outlive it; the names passed below are
  // string literals.
  return field.ends_with('_') ? field.substr(0, field.size() - 1) : field;
}

}  // namespace

const std::array<mResources::Field, mResources::kFieldCount>& mResources::fields() {
  // Each macro turns a list entry into a name and a pointer, and the field's type selects the
  // variant's alternative. The pointers lead to static fields, so they stay valid across loads and
  // show the current texts.
  static const std::array<Field, kFieldCount> table = {{
#define TEXT(field, value) {fieldName(#field), &mResources::field},
#define NULLABLE(field, value) {fieldName(#field), &mResources::field},
#define TEXTS(field, initial, value) {fieldName(#field), &mResources::field},
#define TABLE(field, initial, value) {fieldName(#field), &mResources::field},
#define NUMBER(field, initial) {fieldName(#field), &mResources::field},
#include "resources/TextFields.def"
  }};
  return table;
}
