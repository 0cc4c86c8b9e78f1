// Host items: item templates and option templates (host data loaded from JSON), item options and items.
// Items are shared: a list and a popup may hold the same item, and the item lives while either does.
#pragma once

#include <cstdint>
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
  int type = 0;         // template type, read by the mob hunter's type filters
};

struct HostItemOptionTemplate {
  int id = 0;
  std::string name;     // "#" stands for the parameter; a leading "$" marks a coloured option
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

struct HostItem {
  // `template` is a C++ keyword, hence the trailing underscore. nullptr when the id is unknown.
  const HostItemTemplate* template_ = nullptr;
  int quantity = 0;
  std::string info;
  std::string content;
  std::vector<std::optional<HostItemOption>> options;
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
};
