# Tests of the RTF reader (GoogleTest, no Qt).
kitab_gtest(reader_text_test SOURCES tests/reader_text_test.cpp LIBS kitab_richtext)
kitab_gtest(reader_codepage_test SOURCES tests/reader_codepage_test.cpp LIBS kitab_richtext)
kitab_gtest(reader_format_test SOURCES tests/reader_format_test.cpp LIBS kitab_richtext)
kitab_gtest(reader_malformed_test SOURCES tests/reader_malformed_test.cpp LIBS kitab_richtext)

# RTF from another word processor, made at test time.
find_program(KITAB_SOFFICE NAMES soffice libreoffice)
kitab_gtest(reader_libreoffice_test SOURCES tests/reader_libreoffice_test.cpp LIBS kitab_richtext TIMEOUT 600)
if(TARGET reader_libreoffice_test AND KITAB_SOFFICE)
  target_compile_definitions(reader_libreoffice_test PRIVATE KITAB_SOFFICE="${KITAB_SOFFICE}")
endif()

# The chapters of the built edition.
if(NOT KITAB_EDITION_DIR)
  set(KITAB_EDITION_DIR "${CMAKE_BINARY_DIR}/edition")
endif()
kitab_gtest(reader_edition_test SOURCES tests/reader_edition_test.cpp LIBS kitab_richtext)
if(TARGET reader_edition_test)
  target_compile_definitions(reader_edition_test PRIVATE KITAB_EDITION_DIR="${KITAB_EDITION_DIR}")
  add_dependencies(reader_edition_test kitab_edition_blobs)
endif()
