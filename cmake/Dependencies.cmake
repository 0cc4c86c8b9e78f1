# Every dependency is a Debian package installed by scripts/install-deps.sh; nothing is fetched here.
find_package(PkgConfig REQUIRED)
pkg_check_modules(UTF8PROC REQUIRED IMPORTED_TARGET libutf8proc)
find_package(spdlog REQUIRED)
find_package(nlohmann_json 3 REQUIRED)
find_package(CLI11 CONFIG REQUIRED)
if(TORVANE_BUILD_TESTS)
  find_package(GTest REQUIRED)
endif()
