# SPDX-License-Identifier: MIT
add_library(kitab_richtext STATIC
    RtfReader.cpp
    RtfTokenizer.cpp
    ControlWords.h
    CodePages.cpp
    FileBytes.cpp
)
target_link_libraries(kitab_richtext PRIVATE kitab_base)

if(KITAB_TESTS)
  include(tests/reader_tests.cmake)
endif()
