// DecodeBench: decoding of the welfare and news messages, whole and cut short, in bytes per second,
// and memcpy of the same bytes in the same process as the yardstick.
#include <benchmark/benchmark.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "bench/BenchHost.h"
#include "bench/BenchScenes.h"
#include "bench/BenchSuites.h"
#include "bench/BenchWire.h"
#include "features/TorvaneFeatures.h"
#include "host/net/HostMessage.h"
#include "host/net/HostReader.h"
#include "tests/support/AllocationCounter.h"

namespace {

using TF = TorvaneFeatures;

struct Payload {
  const char* name;
  int8_t cmd;
  Bytes (*make)();
};

Bytes welfare10x20() { return BenchWire::welfare({10, 20, 4, 2}); }
Bytes welfare255x255() { return BenchWire::welfare({255, 255, 4, 2}); }
Bytes newsBoard() {
  return BenchWire::news({{"Thông báo", BenchWire::articleText(200)}, {"Cập nhật", BenchWire::articleText(2700)}});
}
// 255 articles of the longest text a message can carry.
Bytes newsLargest() {
  std::vector<BenchWire::Article> articles(255, {"Thông báo bảo trì", BenchWire::articleText(2730)});
  return BenchWire::news(articles);
}

const Payload kPayloads[] = {
    {"welfare/10x20", TF::CMD_PHUCLOI, &welfare10x20},
    {"welfare/255x255", TF::CMD_PHUCLOI, &welfare255x255},
    {"news/200+2700", TF::CMD_BANGTIN, &newsBoard},
    {"news/255x2730", TF::CMD_BANGTIN, &newsLargest},
};

// Built once per process: the largest are megabytes.
const std::vector<uint8_t>& bytesOf(const Payload& p) {
  static std::map<std::string, std::vector<uint8_t>> cache;
  auto it = cache.find(p.name);
  if (it == cache.end()) it = cache.emplace(p.name, p.make().data).first;
  return it->second;
}

// Decoding only: no view is open and none opens, so nothing is laid out or wrapped.
void quietHub() {
  benchHost();
  BenchWire::installItemData();
  TF::closeView();
  TF::openPhucLoiOnReceive = false;
  TF::openBangTinOnReceive = false;
}

void decode(HostMessage& msg) {
  msg.rewind();
  if (msg.command() == TF::CMD_PHUCLOI)
    TF::onPhucLoi(msg);
  else
    TF::onBangTin(msg);
}

void decodeWhole(benchmark::State& state, const Payload* p) {
  quietHub();
  HostMessage msg(p->cmd, bytesOf(*p));
  decode(msg);
  AllocationCounter::Scope heap;
  for (auto _ : state) decode(msg);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(msg.payload().size()));
  state.counters["allocs"] =
      benchmark::Counter(static_cast<double>(heap.read().count), benchmark::Counter::kAvgIterations);
  state.counters["bytes"] = static_cast<double>(msg.payload().size());
  state.counters["records"] =
      static_cast<double>(p->cmd == TF::CMD_PHUCLOI ? TF::phucLoiTabs.size() : TF::bangTin.size());
}

// The message decoded into an empty list, as the first one of a run is: nothing to write over, so
// every record is allocated.
void decodeFirst(benchmark::State& state, const Payload* p) {
  quietHub();
  HostMessage msg(p->cmd, bytesOf(*p));
  uint64_t allocations = 0;
  for (auto _ : state) {
    state.PauseTiming();
    TF::phucLoiTabs.clear();
    TF::bangTin.clear();
    AllocationCounter::Scope heap;
    state.ResumeTiming();
    decode(msg);
    allocations += heap.read().count;
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(msg.payload().size()));
  state.counters["allocs"] = benchmark::Counter(static_cast<double>(allocations), benchmark::Counter::kAvgIterations);
  state.counters["bytes"] = static_cast<double>(msg.payload().size());
}

// The message cut at `percent` of its bytes: the reader fails at the end and the dispatcher drops it.
void decodeCut(benchmark::State& state, const Payload* p, int percent) {
  quietHub();
  const std::vector<uint8_t>& all = bytesOf(*p);
  std::vector<uint8_t> cut(all.begin(), all.begin() + static_cast<std::ptrdiff_t>(all.size() * percent / 100));
  HostMessage msg(p->cmd, cut);
  long failures = 0;
  for (auto _ : state) {
    try {
      decode(msg);
    } catch (const HostReadError&) {
      ++failures;
    }
  }
  if (failures != static_cast<long>(state.iterations())) state.SkipWithError("a cut-short message decoded");
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(cut.size()));
  state.counters["bytes"] = static_cast<double>(cut.size());
}

// What replacing a decoded list costs on its own: a new message first frees the records of the last.
void freeRecords(benchmark::State& state, const Payload* p) {
  quietHub();
  HostMessage msg(p->cmd, bytesOf(*p));
  for (auto _ : state) {
    state.PauseTiming();
    decode(msg);
    state.ResumeTiming();
    TF::phucLoiTabs.clear();
    TF::bangTin.clear();
  }
}

void copyBytes(benchmark::State& state, const Payload* p) {
  const std::vector<uint8_t>& src = bytesOf(*p);
  std::vector<uint8_t> dst(src.size());
  for (auto _ : state) {
    std::memcpy(dst.data(), src.data(), src.size());
    benchmark::DoNotOptimize(dst.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(src.size()));
  state.counters["bytes"] = static_cast<double>(src.size());
}

}  // namespace

void registerDecodeBenchmarks() {
  for (const Payload& p : kPayloads) {
    std::string name = p.name;
    benchmark::RegisterBenchmark(("decode/" + name).c_str(), decodeWhole, &p)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark(("memcpy/" + name).c_str(), copyBytes, &p)->Unit(benchmark::kMicrosecond);
  }
  const Payload* largest = &kPayloads[1];
  benchmark::RegisterBenchmark("decode-first/welfare/255x255", decodeFirst, largest)->Unit(benchmark::kMicrosecond);
  benchmark::RegisterBenchmark("free/welfare/255x255", freeRecords, largest)->Unit(benchmark::kMicrosecond);
  for (int percent : {10, 50, 90})
    benchmark::RegisterBenchmark(("decode-cut/welfare/255x255/" + std::to_string(percent) + "%").c_str(), decodeCut,
                                 largest, percent)
        ->Unit(benchmark::kMicrosecond);
}
