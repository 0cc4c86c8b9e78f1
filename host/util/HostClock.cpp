// Host time sources.
#include "host/util/HostClock.h"

#include <chrono>
#include <ctime>
#include <memory>

namespace {

class RealClock final : public HostClockSource {
 public:
  int64_t nowMillis() override {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
  }
  int64_t localTicks() override {
    int64_t ms = nowMillis();
    std::time_t secs = static_cast<std::time_t>(ms / 1000);
    std::tm local{};
    localtime_r(&secs, &local);
    return HostClock::kUnixEpochTicks +
           (ms + static_cast<int64_t>(local.tm_gmtoff) * 1000) * HostClock::kTicksPerMillisecond;
  }
};

RealClock gReal;
std::atomic<HostClockSource*> gSource{&gReal};  // read by test helpers on other threads too
std::unique_ptr<HostVirtualClock> gVirtual;

}  // namespace

// The virtual clock's local time is its UTC time: tests must not depend on the machine's time zone.
int64_t HostVirtualClock::localTicks() {
  return HostClock::kUnixEpochTicks + nowMillis() * HostClock::kTicksPerMillisecond;
}

int64_t HostClock::nowMillis() { return gSource.load()->nowMillis(); }
int64_t HostClock::localTicks() { return gSource.load()->localTicks(); }

void HostClock::use(HostClockSource* source) { gSource = source ? source : &gReal; }

HostVirtualClock& HostClock::useVirtual(int64_t startMillis) {
  gVirtual = std::make_unique<HostVirtualClock>(startMillis);
  gSource = gVirtual.get();
  return *gVirtual;
}
