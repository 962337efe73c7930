# The reader's view over the largest chapter: model to displayed document,
# first paint, and a find-all of a common word.
add_executable(bench_richview ${CMAKE_CURRENT_LIST_DIR}/richview_bench.cpp)
target_link_libraries(bench_richview PRIVATE kitab_richview benchmark::benchmark)
set(bench_richview_edition "${KITAB_EDITION_DIR}")
if(NOT bench_richview_edition)
  set(bench_richview_edition "${CMAKE_BINARY_DIR}/edition")
endif()
target_compile_definitions(bench_richview PRIVATE KITAB_EDITION_DIR="${bench_richview_edition}")
add_dependencies(bench_richview kitab_edition_blobs)
