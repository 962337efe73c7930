# SPDX-License-Identifier: MIT
kitab_test(base_resources_test GTEST SOURCES tests/resources_test.cpp LIBS kitab_base)
kitab_test(base_inflate_test GTEST SOURCES tests/inflate_reader_test.cpp LIBS kitab_base)
kitab_test(base_files_test GTEST SOURCES tests/files_test.cpp LIBS kitab_base)
kitab_test(base_jpeg_test GTEST SOURCES tests/jpeg_test.cpp LIBS kitab_base)
kitab_test(base_text_test GTEST SOURCES tests/text_test.cpp LIBS kitab_base)
kitab_test(base_text_match_test GTEST SOURCES tests/text_match_test.cpp LIBS kitab_base)
