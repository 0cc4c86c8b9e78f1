// Fuzz target: the host's record store reading an arbitrary file. Text entries of a readable file are
// kept, a value stored is read back as stored (also after a fresh start), and a damaged file is kept
// aside instead of being overwritten.
// Input: a key length byte, the key, a value length byte, the value, a mode byte (bit 0: give the file
// a correct first line), then the file's body.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "fuzz/FuzzSupport.h"
#include "host/platform/HostRecordStore.h"
#include "host/text/HostText.h"
#include "host/util/HostCrc32.h"

namespace fs = std::filesystem;

namespace {

// One folder per process (parallel runs), on a memory file system when there is one.
fs::path folder() {
  static const fs::path dir = (fs::exists("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path()) /
                              ("torvane-fuzz-records-" + std::to_string(::getpid()));
  return dir;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const fs::path dir = [] {
    fuzzQuiet();
    fs::path made = folder();  // made before the clean-up is registered, so it outlives it
    std::atexit([] {
      std::error_code ignored;
      fs::remove_all(folder(), ignored);
    });
    return made;
  }();
  FuzzInput in(data, size);
  std::string key(in.text(in.take(static_cast<size_t>(in.u8() % 16))));
  std::string value(in.text(in.take(static_cast<size_t>(in.u8()))));
  const int mode = in.u8();
  std::string body(in.text(in.rest()));
  // Mode bit 0: the file gets a correct first line (checksum and length of the body), so the body
  // itself is what is fuzzed; else the bytes are the whole file, a first line of their own or none.
  std::string file = body;
  if (mode & 1) {
    char crc[9];
    std::snprintf(crc, sizeof crc, "%08x", static_cast<unsigned>(HostCrc32::of(body)));
    file = std::string(HostRecordStore::kMagic) + " " + crc + " " + std::to_string(body.size()) + "\n" + body;
  }

  std::error_code ec;
  fs::remove_all(dir, ec);
  fs::create_directories(dir);
  {
    std::ofstream out(dir / HostRecordStore::kFileName, std::ios::binary);
    out.write(file.data(), static_cast<std::streamsize>(file.size()));
  }
  HostRecordStore::useDirectory(dir);

  // A body is read when it is a JSON object behind a correct first line, or a bare object file of the
  // earlier format (its first byte "{"); a file that is neither and has no first line is damaged.
  const bool framed = (mode & 1) || (!file.empty() && file.front() == '{');
  const bool headless = !framed && file.compare(0, HostRecordStore::kMagic.size(), HostRecordStore::kMagic) != 0;
  nlohmann::json doc = nlohmann::json::parse(body, nullptr, false);
  const bool readable = framed && !doc.is_discarded() && doc.is_object();
  const bool damaged = !HostRecordStore::damage().empty();  // reads the file
  if (framed) FUZZ_CHECK(readable != damaged, "a readable body is taken, any other is damage");
  if (headless) FUZZ_CHECK(damaged, "a file without its first line is damage");
  if (damaged)
    FUZZ_CHECK(fs::exists(dir / (std::string(HostRecordStore::kFileName) + ".damaged")), "and is kept aside at once");
  if (readable) {
    for (auto& [k, v] : doc.items()) {
      auto got = HostRecordStore::get(k);
      if (v.is_string())
        FUZZ_CHECK(got && *got == v.get<std::string>(), "a text entry of the file is read");
      else
        FUZZ_CHECK(!got, "an entry that is not a text is not read");
    }
  }
  FUZZ_CHECK(HostRecordStore::put(key, value), "a value is stored");
  FUZZ_CHECK(HostRecordStore::get(key) == value, "and read back in this run");

  HostRecordStore::useDirectory(dir);  // a fresh start reads the file written
  if (HostText::isValidUtf8(value) && HostText::isValidUtf8(key))
    FUZZ_CHECK(HostRecordStore::get(key) == value, "the stored value survives a restart");
  if (readable) {
    for (auto& [k, v] : doc.items())
      if (v.is_string() && k != key && HostText::isValidUtf8(k) && HostText::isValidUtf8(v.get<std::string>()))
        FUZZ_CHECK(HostRecordStore::get(k) == v.get<std::string>(), "other entries survive the rewrite");
  }
  FUZZ_CHECK(HostRecordStore::remove(key) && !HostRecordStore::get(key), "a removed value is gone");
  HostRecordStore::useDirectory({});
  return 0;
}
