# The RTF reader over the largest chapter: to the model, to plain text
# only, and the bare pass that only decodes the escapes, as the yardstick.
add_executable(bench_richtext ${CMAKE_CURRENT_LIST_DIR}/richtext_bench.cpp)
target_link_libraries(bench_richtext PRIVATE kitab_richtext benchmark::benchmark)
kitab_uses_edition(bench_richtext)
