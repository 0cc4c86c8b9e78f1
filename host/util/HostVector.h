// Host ordered list, with the operation names that the client's code uses.
#pragma once

#include <algorithm>
#include <cstddef>
#include <vector>

template <typename T>
class HostVector {
 public:
  int size() const { return static_cast<int>(items_.size()); }
  bool empty() const { return items_.empty(); }
  T& elementAt(int i) { return items_.at(static_cast<size_t>(i)); }
  const T& elementAt(int i) const { return items_.at(static_cast<size_t>(i)); }
  T& operator[](int i) { return items_[static_cast<size_t>(i)]; }
  const T& operator[](int i) const { return items_[static_cast<size_t>(i)]; }

  void addElement(T v) { items_.push_back(std::move(v)); }
  // Appended and rotated into place: the same result as vector::insert, which GCC 12 at -O3 reports as a
  // possible null dereference for shared pointers (-Wnull-dereference, a false positive).
  void insertElementAt(T v, int i) {
    items_.push_back(std::move(v));
    std::rotate(items_.begin() + i, items_.end() - 1, items_.end());
  }
  void removeElementAt(int i) { items_.erase(items_.begin() + i); }
  // Removes the first element equal to v; false when there is none.
  bool removeElement(const T& v) {
    auto it = std::find(items_.begin(), items_.end(), v);
    if (it == items_.end()) return false;
    items_.erase(it);
    return true;
  }
  int indexOf(const T& v) const {
    auto it = std::find(items_.begin(), items_.end(), v);
    return it == items_.end() ? -1 : static_cast<int>(it - items_.begin());
  }
  void removeAllElements() { items_.clear(); }

  // Short names used by newer code.
  void add(T v) { addElement(std::move(v)); }
  void insert(int i, T v) { insertElementAt(std::move(v), i); }
  void remove(int i) { removeElementAt(i); }
  int index(const T& v) const { return indexOf(v); }
  void clear() { items_.clear(); }

  auto begin() { return items_.begin(); }
  auto end() { return items_.end(); }
  auto begin() const { return items_.begin(); }
  auto end() const { return items_.end(); }

 private:
  std::vector<T> items_;
};
