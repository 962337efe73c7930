# SPDX-License-Identifier: MIT
# Tests of the RTF reader (GoogleTest, no Qt).
kitab_test(reader_text_test GTEST SOURCES tests/reader_text_test.cpp LIBS kitab_richtext kitab_base)
kitab_test(reader_codepage_test GTEST SOURCES tests/reader_codepage_test.cpp LIBS kitab_richtext)
kitab_test(reader_format_test GTEST SOURCES tests/reader_format_test.cpp LIBS kitab_richtext kitab_base)
kitab_test(reader_malformed_test GTEST SOURCES tests/reader_malformed_test.cpp LIBS kitab_richtext kitab_base)
kitab_test(reader_tokenizer_test GTEST SOURCES tests/reader_tokenizer_test.cpp LIBS kitab_richtext)
kitab_test(reader_words_test GTEST SOURCES tests/reader_words_test.cpp LIBS kitab_richtext)
kitab_test(reader_writers_test GTEST SOURCES tests/reader_writers_test.cpp LIBS kitab_richtext kitab_base)

# RTF from another word processor, made at test time.
find_program(KITAB_SOFFICE NAMES soffice libreoffice)
kitab_test(reader_libreoffice_test GTEST SOURCES tests/reader_libreoffice_test.cpp LIBS kitab_richtext kitab_base TIMEOUT 600)
if(KITAB_SOFFICE)
  target_compile_definitions(reader_libreoffice_test PRIVATE KITAB_SOFFICE="${KITAB_SOFFICE}")
endif()

# The chapters of the built edition.
kitab_test(reader_edition_test GTEST EDITION SOURCES tests/reader_edition_test.cpp LIBS kitab_richtext kitab_base)

# The plain text against the model where groups repeat their headers, and
# over the fuzzer's seeds.
kitab_test(reader_repeat_test GTEST SOURCES tests/reader_repeat_test.cpp LIBS kitab_richtext kitab_base)
target_compile_definitions(reader_repeat_test PRIVATE KITAB_RTF_SEEDS="${PROJECT_SOURCE_DIR}/fuzz/seeds/fuzz_rtf")
