# The RTF reader on arbitrary bytes: both entry points, with the model's
# invariants checked.
add_executable(fuzz_rtf ${CMAKE_CURRENT_LIST_DIR}/rtf_fuzz.cpp)
target_link_libraries(fuzz_rtf PRIVATE kitab_richtext)
target_link_options(fuzz_rtf PRIVATE -fsanitize=fuzzer,address,undefined)
# The reader is built in platform/: give it coverage and the sanitizers in
# this build only, or the fuzzer would run blind.
target_compile_options(kitab_richtext PRIVATE -fsanitize=fuzzer-no-link,address,undefined)
target_link_options(kitab_richtext INTERFACE -fsanitize=address,undefined)
