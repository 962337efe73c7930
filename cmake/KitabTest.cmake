# Every test runs headless: Qt's offscreen platform, no display needed.
if(KITAB_TESTS)
  enable_testing()
  find_package(GTest REQUIRED)
endif()

# kitab_gtest(NAME SOURCES... LIBS ...)
function(kitab_gtest name)
  if(NOT KITAB_TESTS)
    return()
  endif()
  cmake_parse_arguments(T "" "TIMEOUT" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gtest_main)
  kitab_register_test(${name} ${T_TIMEOUT})
endfunction()

# kitab_qtest(NAME SOURCES... LIBS ...)
function(kitab_qtest name)
  if(NOT KITAB_TESTS)
    return()
  endif()
  cmake_parse_arguments(T "" "TIMEOUT" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} Qt6::Test)
  kitab_register_test(${name} ${T_TIMEOUT})
endfunction()

# A test or benchmark that reads the built edition: it is built after the
# blobs and knows their folder as KITAB_EDITION_DIR.
function(kitab_uses_edition target)
  target_compile_definitions(${target} PRIVATE KITAB_EDITION_DIR="${KITAB_EDITION_DIR}")
  add_dependencies(${target} kitab_edition_blobs)
endfunction()

function(kitab_register_test name)
  set(timeout ${ARGN})
  if(NOT timeout)
    set(timeout 300)
  endif()
  add_test(NAME ${name} COMMAND ${name})
  set_tests_properties(${name} PROPERTIES
    TIMEOUT ${timeout}
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;ASAN_OPTIONS=detect_leaks=1;LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/cmake/lsan.supp;UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1")
endfunction()
