# SPDX-License-Identifier: MIT
# fuzz_inflate: arbitrary bytes as a stored chapter, through the inflate
# reader into a null sink.
add_executable(fuzz_inflate inflate_fuzz.cpp)
target_link_libraries(fuzz_inflate PRIVATE kitab_base)
target_link_options(fuzz_inflate PRIVATE -fsanitize=fuzzer)
