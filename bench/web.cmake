# SPDX-License-Identifier: MIT
# The information pages in the HTML view: from the file to a painted view,
# and what a shown page costs in memory.
add_executable(bench_web ${CMAKE_CURRENT_LIST_DIR}/web_bench.cpp)
target_link_libraries(bench_web PRIVATE kitab_web benchmark::benchmark)
kitab_uses_edition(bench_web)
