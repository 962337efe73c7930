# SPDX-License-Identifier: MIT
# fuzz_page: arbitrary bytes as an information page, through the page
# preparation and Qt's parse into a laid-out page, as the viewer shows it.
add_executable(fuzz_page page_fuzz.cpp)
target_link_libraries(fuzz_page PRIVATE kitab_web)
target_link_options(fuzz_page PRIVATE -fsanitize=fuzzer)
