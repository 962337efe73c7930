# SPDX-License-Identifier: MIT
# The reader's view over the largest chapter: model to displayed document,
# first paint, and a find-all of a common word.
add_executable(bench_richview ${CMAKE_CURRENT_LIST_DIR}/richview_bench.cpp)
target_link_libraries(bench_richview PRIVATE kitab_richview kitab_textdocument benchmark::benchmark)
kitab_uses_edition(bench_richview)
