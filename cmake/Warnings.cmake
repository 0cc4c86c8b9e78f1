# Project-wide warning set, applied to every target through torvane_warnings.
add_library(torvane_warnings INTERFACE)
target_compile_options(torvane_warnings INTERFACE
  -Wall -Wextra -Wpedantic $<IF:$<CXX_COMPILER_ID:GNU>,-Wshadow=local,-Wshadow> -Wnon-virtual-dtor -Wold-style-cast -Wcast-align
  -Woverloaded-virtual -Wnull-dereference -Wimplicit-fallthrough -Wformat=2)
if(TORVANE_WERROR)
  target_compile_options(torvane_warnings INTERFACE -Werror)
endif()
if(TORVANE_SANITIZE)
  target_compile_options(torvane_warnings INTERFACE -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  target_link_options(torvane_warnings INTERFACE -fsanitize=address,undefined)
endif()
