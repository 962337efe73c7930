# SPDX-License-Identifier: MIT
add_library(kitab_richtext STATIC
    RtfReader.cpp
    RtfTokenizer.cpp
    ControlWords.h
    RtfFonts.cpp
    RtfFonts.h
    RunFormats.cpp
    RunFormats.h
    Footnotes.cpp
    Footnotes.h
    TextSink.h
    KeyedHash.h
    CodePages.cpp
    FileBytes.cpp
)
target_link_libraries(kitab_richtext PRIVATE kitab_base)

if(KITAB_TESTS)
  include(tests/reader_tests.cmake)
endif()
