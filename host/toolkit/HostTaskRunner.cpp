// The task runner: coroutine tasks resumed by the frame loop.
#include "host/toolkit/HostTaskRunner.h"

#include <exception>

#include "host/util/HostClock.h"
#include "host/util/HostLog.h"

void HostTaskRunner::Task::promise_type::unhandled_exception() {
  try {
    throw;
  } catch (const std::exception& e) {
    HostLog::error(std::string("task ended by an error: ") + e.what());
  } catch (...) {
    HostLog::error("task ended by an unknown error");
  }
}

void HostTaskRunner::Sleep::await_suspend(Task::Handle h) const noexcept {
  h.promise().wakeAtMs = HostClock::nowMillis() + ms;
  h.promise().holdWhile = holdWhile;
}

void HostTaskRunner::start(const std::string& name, Task task) {
  cancel(name);
  Task::Handle h = task.release();
  if (!h) return;
  h.promise().wakeAtMs = HostClock::nowMillis();
  tasks_.push_back({name, h, false});
  resume(tasks_.size() - 1);
}

void HostTaskRunner::resume(size_t index) {
  Task::Handle h = tasks_[index].handle;
  current_ = h;
  h.resume();
  current_ = nullptr;
  // The vector may have grown (a task started another); find the entry again.
  for (size_t i = 0; i < tasks_.size(); ++i) {
    if (tasks_[i].handle != h) continue;
    if (h.done() || tasks_[i].cancelled) {
      h.destroy();
      tasks_.erase(tasks_.begin() + static_cast<std::ptrdiff_t>(i));
    }
    break;
  }
}

void HostTaskRunner::cancel(std::string_view name) {
  for (size_t i = 0; i < tasks_.size(); ++i) {
    if (tasks_[i].name != name) continue;
    if (current_ == tasks_[i].handle) {
      // A task ending itself: it is destroyed once its step returns.
      tasks_[i].cancelled = true;
      return;
    }
    tasks_[i].handle.destroy();
    tasks_.erase(tasks_.begin() + static_cast<std::ptrdiff_t>(i));
    return;
  }
}

bool HostTaskRunner::isRunning(std::string_view name) {
  for (const Entry& e : tasks_)
    if (e.name == name && !e.cancelled) return true;
  return false;
}

void HostTaskRunner::pump() {
  int64_t now = HostClock::nowMillis();
  // Tasks started during this pump wait for the next one. Kept between pumps: no allocation per frame.
  static std::vector<Task::Handle> due;
  due.clear();
  for (const Entry& e : tasks_)
    if (!e.cancelled && e.handle.promise().wakeAtMs <= now &&
        !(e.handle.promise().holdWhile && e.handle.promise().holdWhile()))
      due.push_back(e.handle);
  for (Task::Handle h : due) {
    for (size_t i = 0; i < tasks_.size(); ++i) {
      if (tasks_[i].handle == h && !tasks_[i].cancelled) {
        resume(i);
        break;
      }
    }
  }
}

void HostTaskRunner::cancelAll() {
  for (Entry& e : tasks_) e.handle.destroy();
  tasks_.clear();
}
