// Host items: item templates and option templates (host data loaded from JSON), item options and items.
// Items are shared: a list and a popup may hold the same item, and the item lives while either does.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct HostItemTemplate {
  int id = 0;
  std::string name;
  int iconId = 0;
  std::string description;
  int type = 0;  // template type, read by the mob hunter's type filters
};

struct HostItemOptionTemplate {
  int id = 0;
  std::string name;  // "#" stands for the parameter; a leading "$" marks a coloured option
};

class HostItemOption {
 public:
  // None when the host's option table has no such id.
  static std::optional<HostItemOption> make(int id, int param);

  const HostItemOptionTemplate& optionTemplate() const { return *template_; }
  const std::string& name() const { return template_->name; }
  int id() const { return template_->id; }
  int param() const { return param_; }
  // The option's text with its parameter in place of "#".
  std::string optionText() const;
  // The text of a coloured option ("$" names): without the marker.
  std::string optionColor() const;

 private:
  HostItemOption(const HostItemOptionTemplate* t, int param) : template_(t), param_(param) {}
  const HostItemOptionTemplate* template_;
  int param_;
};

// The options of an item, in their order. The first kInline are held in the item itself and the rest
// on the heap: an item carries a few options, and one welfare message lists hundreds of thousands of
// items, so most items need no allocation of their own for them.
class HostItemOptions {
 public:
  using value_type = std::optional<HostItemOption>;
  static constexpr size_t kInline = 2;

  class const_iterator {
   public:
    using value_type = HostItemOptions::value_type;
    using difference_type = std::ptrdiff_t;
    using reference = const value_type&;
    using pointer = const value_type*;
    using iterator_category = std::forward_iterator_tag;
    const_iterator() = default;
    const_iterator(const HostItemOptions* o, size_t i) : o_(o), i_(i) {}
    reference operator*() const { return (*o_)[i_]; }
    pointer operator->() const { return &(*o_)[i_]; }
    const_iterator& operator++() { return ++i_, *this; }
    const_iterator operator++(int) {
      const_iterator before = *this;
      ++i_;
      return before;
    }
    bool operator==(const const_iterator& other) const { return i_ == other.i_ && o_ == other.o_; }

   private:
    const HostItemOptions* o_ = nullptr;
    size_t i_ = 0;
  };

  HostItemOptions() = default;
  HostItemOptions(std::initializer_list<value_type> list) {
    for (const value_type& o : list) push_back(o);
  }

  size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  const value_type& operator[](size_t i) const { return i < kInline ? inline_[i] : more_[i - kInline]; }
  value_type& operator[](size_t i) { return i < kInline ? inline_[i] : more_[i - kInline]; }
  const_iterator begin() const { return {this, 0}; }
  const_iterator end() const { return {this, size_}; }

  void push_back(const value_type& o) {
    if (size_ < kInline)
      inline_[size_] = o;
    else
      more_.push_back(o);
    ++size_;
  }
  // Empties the list; the heap part keeps its capacity for the next options written here.
  void clear() {
    for (value_type& o : inline_) o.reset();
    more_.clear();
    size_ = 0;
  }
  void reserve(size_t n) {
    if (n > kInline) more_.reserve(n - kInline);
  }

 private:
  std::array<value_type, kInline> inline_{};
  size_t size_ = 0;
  std::vector<value_type> more_;  // the options past kInline
};

struct HostItem {
  // `template` is a C++ keyword, hence the trailing underscore. nullptr when the id is unknown.
  const HostItemTemplate* template_ = nullptr;
  int quantity = 0;
  std::string info;
  std::string content;
  HostItemOptions options;
  int bagIndex = -1;
};

using HostItemPtr = std::shared_ptr<HostItem>;

// The template and option tables, loaded once at start-up from the item data file.
class HostItemTemplates {
 public:
  static const HostItemTemplate* get(int id);
  static const HostItemOptionTemplate* option(int id);

  // Replaces both tables from a JSON document: {"items":[{id,name,iconId,description,type}],
  // "options":[{id,name}]}. A malformed document or entry is logged and skipped; returns false when
  // the document could not be read at all (the tables are left as they were).
  static bool loadJson(std::string_view json);
  static bool loadFile(const std::string& path);
  static void add(HostItemTemplate t);
  static void addOption(HostItemOptionTemplate t);
  static void clear();
  static int count();
  // Bumped whenever the tables change, so that a cached decision on templates (the hunter's pick
  // list) knows to look again.
  static uint64_t stamp();
};
