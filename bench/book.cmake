# The reader window: from a click on a list entry to the chapter painted in
# the view, for the largest chapter.
add_executable(bench_book book_bench.cpp)
target_link_libraries(bench_book PRIVATE kitab_shell kitab_book kitab_edition Qt6::Test benchmark::benchmark)
