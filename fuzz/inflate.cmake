# fuzz_inflate: arbitrary bytes as a stored chapter, through the inflate
# reader into a null sink.
add_executable(fuzz_inflate inflate_fuzz.cpp)
target_link_libraries(fuzz_inflate PRIVATE kitab_base)
target_link_options(fuzz_inflate PRIVATE -fsanitize=fuzzer,address,undefined)
# The reader lives in kitab_base: give it coverage and the sanitizers too,
# or the fuzzer runs blind. Only this build (KITAB_FUZZ) does this.
target_compile_options(kitab_base PRIVATE -fsanitize=fuzzer-no-link,address,undefined)
target_link_options(kitab_base INTERFACE -fsanitize=address,undefined)
