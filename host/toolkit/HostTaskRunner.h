// HostTaskRunner: tasks that wait between their steps without holding up the frame loop. A task is a
// coroutine; the game screen's update pumps the runner, so every step of a task runs on the game
// thread, and its waits follow HostClock (virtual in tests).
#pragma once

#include <coroutine>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class HostTaskRunner {
 public:
  // The coroutine type of a task: `HostTaskRunner::Task trip() { co_await HostTaskRunner::sleep(500); }`.
  class Task {
   public:
    struct promise_type {
      int64_t wakeAtMs = 0;           // HostClock time at which the task continues
      bool (*holdWhile)() = nullptr;  // past wakeAtMs, the task waits on while this says so
      Task get_return_object() { return Task(std::coroutine_handle<promise_type>::from_promise(*this)); }
      std::suspend_always initial_suspend() noexcept { return {}; }
      std::suspend_always final_suspend() noexcept { return {}; }
      void return_void() {}
      void unhandled_exception();
    };
    using Handle = std::coroutine_handle<promise_type>;
    Task(Task&& o) noexcept : h_(o.h_) { o.h_ = nullptr; }
    Task(const Task&) = delete;
    Task& operator=(const Task&) = delete;
    Task& operator=(Task&&) = delete;
    ~Task() {
      if (h_) h_.destroy();
    }
    Handle release() {
      Handle h = h_;
      h_ = nullptr;
      return h;
    }

   private:
    explicit Task(Handle h) : h_(h) {}
    Handle h_;
  };

  // co_await sleep(ms): the task continues in the first pump at least ms later. With holdWhile, in the
  // first such pump in which holdWhile() is false (a pause that something else asks for).
  struct Sleep {
    int64_t ms;
    bool (*holdWhile)() = nullptr;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Task::Handle h) const noexcept;
    void await_resume() const noexcept {}
  };
  static Sleep sleep(int64_t ms, bool (*holdWhile)() = nullptr) { return Sleep{ms, holdWhile}; }

  // Starts a task under a name, replacing (ending) a running task of the same name. Its first step
  // runs at once, on the caller's (game) thread.
  static void start(const std::string& name, Task task);
  // Ends the named task at its current wait; nothing when none runs.
  static void cancel(std::string_view name);
  static bool isRunning(std::string_view name);
  // Continues every task whose wait is over; called once per frame from the game screen's update.
  static void pump();
  static void cancelAll();

 private:
  struct Entry {
    std::string name;
    Task::Handle handle;
    bool cancelled = false;
  };
  // Owns the frames of the tasks still waiting, so they end with the process too.
  struct TaskList : std::vector<Entry> {
    TaskList() = default;
    TaskList(const TaskList&) = delete;
    TaskList& operator=(const TaskList&) = delete;
    ~TaskList() {
      for (Entry& e : *this)
        if (e.handle) e.handle.destroy();
    }
  };
  static void resume(size_t index);
  static inline TaskList tasks_;          // running tasks in start order
  static inline Task::Handle current_{};  // the task being resumed
};
