# SPDX-License-Identifier: MIT
# The reader window: from a click on a list entry to the chapter painted in
# the view, for the largest chapter.
add_executable(bench_book book_bench.cpp)
target_link_libraries(bench_book PRIVATE kitab_shell kitab_book kitab_edition Qt6::Test benchmark::benchmark)

# The same click at the edition's size and at books 4 and 10 times as large,
# each figure beside a plain QTextEdit's.
add_executable(bench_sizes sizes_bench.cpp)
target_link_libraries(bench_sizes PRIVATE kitab_shell kitab_book kitab_textdocument kitab_edition Qt6::Test benchmark::benchmark)
