# The RTF reader over the largest chapter: to the model, to plain text
# only, and the bare pass that only decodes the escapes, as the yardstick.
add_executable(bench_richtext ${CMAKE_CURRENT_LIST_DIR}/richtext_bench.cpp)
target_link_libraries(bench_richtext PRIVATE kitab_richtext benchmark::benchmark)
set(bench_richtext_edition "${KITAB_EDITION_DIR}")
if(NOT bench_richtext_edition)
  set(bench_richtext_edition "${CMAKE_BINARY_DIR}/edition")
endif()
target_compile_definitions(bench_richtext PRIVATE KITAB_EDITION_DIR="${bench_richtext_edition}")
add_dependencies(bench_richtext kitab_edition_blobs)
