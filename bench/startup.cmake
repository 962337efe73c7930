# SPDX-License-Identifier: MIT
# Start-up: the program beside the least Qt 6 picture window, on a private
# X server.
add_executable(bench_minimal_window ${CMAKE_CURRENT_LIST_DIR}/minimal_window.cpp)
target_link_libraries(bench_minimal_window PRIVATE Qt6::Widgets)

find_library(KITAB_XCB_LIBRARY xcb REQUIRED)
add_executable(bench_startup ${CMAKE_CURRENT_LIST_DIR}/startup_bench.cpp)
target_link_libraries(bench_startup PRIVATE kitab_base benchmark::benchmark ${KITAB_XCB_LIBRARY})
target_compile_definitions(bench_startup PRIVATE KITAB_PROGRAM="$<TARGET_FILE:kitab>"
  KITAB_MINIMAL_WINDOW="$<TARGET_FILE:bench_minimal_window>")
add_dependencies(bench_startup kitab bench_minimal_window)
kitab_uses_edition(bench_startup)
