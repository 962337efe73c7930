# SPDX-License-Identifier: MIT
# Extraction of chapters into the temporary folder, against plain zlib into
# memory, and the memory one extraction holds.
add_executable(bench_content content_bench.cpp)
target_link_libraries(bench_content PRIVATE kitab_content kitab_richtext kitab_edition benchmark::benchmark)
