# Tests of the RTF reader (GoogleTest, no Qt).
kitab_gtest(reader_text_test SOURCES tests/reader_text_test.cpp LIBS kitab_richtext)
kitab_gtest(reader_codepage_test SOURCES tests/reader_codepage_test.cpp LIBS kitab_richtext)
kitab_gtest(reader_format_test SOURCES tests/reader_format_test.cpp LIBS kitab_richtext)
kitab_gtest(reader_malformed_test SOURCES tests/reader_malformed_test.cpp LIBS kitab_richtext)
kitab_gtest(reader_tokenizer_test SOURCES tests/reader_tokenizer_test.cpp LIBS kitab_richtext)
kitab_gtest(reader_writers_test SOURCES tests/reader_writers_test.cpp LIBS kitab_richtext)

# RTF from another word processor, made at test time.
find_program(KITAB_SOFFICE NAMES soffice libreoffice)
kitab_gtest(reader_libreoffice_test SOURCES tests/reader_libreoffice_test.cpp LIBS kitab_richtext TIMEOUT 600)
if(TARGET reader_libreoffice_test AND KITAB_SOFFICE)
  target_compile_definitions(reader_libreoffice_test PRIVATE KITAB_SOFFICE="${KITAB_SOFFICE}")
endif()

# The chapters of the built edition.
kitab_gtest(reader_edition_test SOURCES tests/reader_edition_test.cpp LIBS kitab_richtext)
kitab_uses_edition(reader_edition_test)
