// Helpers of the screen tests: a private record-store folder per test and the loaded text table.
#pragma once

#include <unistd.h>

#include <filesystem>
#include <string>

#include "host/platform/HostRecordStore.h"

// A fresh record-store folder for one test, removed afterwards.
class ScratchRecords {
 public:
  ScratchRecords() {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    dir = std::filesystem::temp_directory_path() /
          ("torvane-records-" + std::string(info ? info->name() : "x") + "-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    HostRecordStore::useDirectory(dir);
  }
  ~ScratchRecords() {
    HostRecordStore::useDirectory({});
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }
  std::filesystem::path dir;
};
