# Every test runs headless: Qt's offscreen platform, no display needed.
enable_testing()
find_package(GTest REQUIRED)

# kitab_test(NAME GTEST|QTEST SOURCES file... [LIBS lib...] [TIMEOUT seconds] [EDITION])
# The one way to add a test: an executable on GoogleTest or Qt Test, linking
# the libraries it tests, registered with ctest. EDITION: it reads the built
# edition (see kitab_uses_edition).
function(kitab_test name)
  cmake_parse_arguments(T "GTEST;QTEST;EDITION" "TIMEOUT" "SOURCES;LIBS" ${ARGN})
  if(T_GTEST AND NOT T_QTEST)
    set(framework GTest::gtest GTest::gtest_main)
  elseif(T_QTEST AND NOT T_GTEST)
    set(framework Qt6::Test)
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
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;ASAN_OPTIONS=detect_leaks=1;LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/cmake/lsan.supp;UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1")
endfunction()
