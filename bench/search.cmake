# SPDX-License-Identifier: MIT
# The search run over the whole edition, with its results list, against two
# floors it measures itself; the list's fill; memory over many runs.
add_executable(bench_search search_bench.cpp)
target_link_libraries(bench_search PRIVATE kitab_searchscan kitab_ui kitab_base kitab_edition kitab_edition_facts benchmark::benchmark)
# The memory floor inflates with libdeflate.
target_link_libraries(bench_search PRIVATE PkgConfig::LIBDEFLATE)
