// mResources: the client's table of Vietnamese texts, one static field per text, read by name. The
// fields are listed once, in resources/TextFields.def; this class, its registry and T1::load expand it.
//
// Every field is assigned by T1::load (run through loadLanguague). Before the first load the table
// holds the class's initial state: empty texts, a few fields with no text at all (NullableText), and
// arrays of empty texts of their pre-load lengths. Arrays are shared, immutable vectors: each load
// makes new ones, so a reader that kept an earlier array keeps it unchanged.
//
// Two field names are C++ keywords and carry a trailing underscore: register_ and friend_.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "host/ui/HostTexts.h"

using NullableText = std::optional<std::string>;                                 // no text at all until loaded
using TextArray = std::shared_ptr<const std::vector<std::string>>;               // a list of texts
using TextTable = std::shared_ptr<const std::vector<std::vector<std::string>>>;  // rows of texts

namespace mResourcesInit {
inline TextArray emptyTexts(size_t n) { return std::make_shared<const std::vector<std::string>>(n); }
inline TextTable emptyTable(size_t rows, size_t cols) {
  return std::make_shared<const std::vector<std::vector<std::string>>>(rows, std::vector<std::string>(cols));
}
// The task description's pieces start as one space and three empty texts.
inline TextArray preloadTasks() {
  return std::make_shared<const std::vector<std::string>>(std::vector<std::string>{" ", "", "", ""});
}
}  // namespace mResourcesInit

class mResources {
 public:
  // Records the language number, loads the table (T1::load) and tells the host the texts are ready.
  // There is one Vietnamese table: every language number loads the same texts.
  static void loadLanguague(int8_t newLanguage);
  // The host's own captions from the table (install as the hostText hook); empty before the first load,
  // so the host keeps its built-in texts until then.
  static std::string hostText(HostTextId id);

  // A field of the table by its name, for tools and tests that walk the whole table.
  using FieldRef = std::variant<std::string*, NullableText*, TextArray*, TextTable*, int8_t*>;
  struct Field {
    std::string_view name;  // the field's name as the texts are known by (without the keyword underscore)
    FieldRef ref;
  };
  // One per entry of the list.
  static constexpr size_t kFieldCount = 0
#define TEXT(field, value) +1
#define NULLABLE(field, value) +1
#define TEXTS(field, initial, value) +1
#define TABLE(field, initial, value) +1
#define NUMBER(field, initial) +1
#include "resources/TextFields.def"
      ;
  // Every field in declaration order.
  static const std::array<Field, kFieldCount>& fields();

  // The fields, in their fixed declaration order: one per entry of the list.
#define TEXT(field, value) static inline std::string field;
#define NULLABLE(field, value) static inline NullableText field;
#define TEXTS(field, initial, value) static inline TextArray field = mResourcesInit::initial;
#define TABLE(field, initial, value) static inline TextTable field = mResourcesInit::initial;
#define NUMBER(field, initial) static inline int8_t field = initial;
#include "resources/TextFields.def"
};
