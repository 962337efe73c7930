# SPDX-License-Identifier: MIT
# Every test runs headless: Qt's offscreen platform, no display needed.
enable_testing()
find_package(GTest REQUIRED)

# A test that ran no case but skipped some shows as skipped in ctest; one
# that ran some cases passes or fails on them, its skips listed in its
# output. A skip rule matches regardless of the exit code, so each rule
# matches only a summary that names no failure.
# GoogleTest: nothing passed, and the list of skipped cases ends the output
# (a failure would be listed after it).
set(kitab_test_skipped_gtest
  "\\[  PASSED  \\] 0 tests\\.\n\\[  SKIPPED \\] [0-9]+ tests?, listed below:\n(\\[  SKIPPED \\] [^\n]*\n)*$")
# Qt Test: nothing failed, and nothing passed but the test case's own
# initTestCase and cleanupTestCase.
set(kitab_test_skipped_qtest "Totals: [0-2] passed, 0 failed, [1-9][0-9]* skipped")

# kitab_test(NAME GTEST|QTEST SOURCES file... [LIBS lib...] [TIMEOUT seconds] [EDITION])
# The one way to add a test: an executable on GoogleTest or Qt Test, linking
# the libraries it tests, registered with ctest. EDITION: it reads the built
# edition (see kitab_uses_edition).
function(kitab_test name)
  cmake_parse_arguments(T "GTEST;QTEST;EDITION" "TIMEOUT" "SOURCES;LIBS" ${ARGN})
  if(T_GTEST AND NOT T_QTEST)
    set(framework GTest::gtest GTest::gtest_main)
    set(framework_kind gtest)
  elseif(T_QTEST AND NOT T_GTEST)
    set(framework Qt6::Test)
    set(framework_kind qtest)
  else()
    message(FATAL_ERROR "kitab_test(${name}): name one framework, GTEST or QTEST")
  endif()
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 300)
  endif()
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} ${framework})
  if(T_EDITION)
    kitab_uses_edition(${name})
  endif()
  add_test(NAME ${name} COMMAND ${name})
  set_tests_properties(${name} PROPERTIES
    TIMEOUT ${T_TIMEOUT}
    SKIP_REGULAR_EXPRESSION "${kitab_test_skipped_${framework_kind}}"
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;ASAN_OPTIONS=detect_leaks=1;LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/cmake/lsan.supp;UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1")
endfunction()
