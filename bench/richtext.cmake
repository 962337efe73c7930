# SPDX-License-Identifier: MIT
# The RTF reader over the largest chapter: to the model, to plain text
# only, and the bare pass that only decodes the escapes, as the yardstick.
add_executable(bench_richtext ${CMAKE_CURRENT_LIST_DIR}/richtext_bench.cpp)
target_link_libraries(bench_richtext PRIVATE kitab_richtext benchmark::benchmark)
kitab_uses_edition(bench_richtext)

# The reader's time and memory at N and 4N bytes of inputs that could make
# it quadratic; a binary of its own, for it counts the heap.
add_executable(bench_richtext_linear ${CMAKE_CURRENT_LIST_DIR}/richtext_linear_bench.cpp)
target_link_libraries(bench_richtext_linear PRIVATE kitab_richtext benchmark::benchmark)
kitab_uses_edition(bench_richtext_linear)
