// Host time: wall-clock milliseconds for timers and local date-time ticks, from a real or a virtual source.
#pragma once

#include <atomic>
#include <cstdint>

// Where time comes from. The real source reads the system clocks; the virtual one is driven by tests
// and by the headless client, so a run never depends on how fast the machine is.
class HostClockSource {
 public:
  virtual ~HostClockSource() = default;
  virtual int64_t nowMillis() = 0;   // ms since the Unix epoch
  virtual int64_t localTicks() = 0;  // local date-time in ticks of 100 ns since 0001-01-01
};

class HostVirtualClock final : public HostClockSource {
 public:
  explicit HostVirtualClock(int64_t startMillis = 1'700'000'000'000) : millis_(startMillis) {}
  int64_t nowMillis() override { return millis_.load(std::memory_order_relaxed); }
  int64_t localTicks() override;
  void advance(int64_t ms) { millis_.fetch_add(ms, std::memory_order_relaxed); }
  void set(int64_t ms) { millis_.store(ms, std::memory_order_relaxed); }

 private:
  // Atomic because test helpers on other threads (the fault proxy) read the game thread's time.
  std::atomic<int64_t> millis_;
};

class HostClock {
 public:
  static int64_t nowMillis();
  static int64_t localTicks();

  // Replaces the time source; nullptr restores the real clock. The source is not owned.
  static void use(HostClockSource* source);
  // Installs a fresh process-wide virtual clock and returns it (tests, headless runs).
  static HostVirtualClock& useVirtual(int64_t startMillis = 1'700'000'000'000);

  static constexpr int64_t kTicksPerMillisecond = 10'000;
  // Ticks between 0001-01-01 and 1970-01-01.
  static constexpr int64_t kUnixEpochTicks = 621'355'968'000'000'000;
};
