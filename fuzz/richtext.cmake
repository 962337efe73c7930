# SPDX-License-Identifier: MIT
# The RTF reader on arbitrary bytes: both entry points, with the model's
# invariants checked.
add_executable(fuzz_rtf rtf_fuzz.cpp)
target_link_libraries(fuzz_rtf PRIVATE kitab_richtext)
target_link_options(fuzz_rtf PRIVATE -fsanitize=fuzzer)
