# SPDX-License-Identifier: MIT
# Tests of the edition builder and of the edition it built.
set(edition_test_definitions
    KITAB_EDITION_DIR="${KITAB_EDITION_DIR}"
    KITAB_RESOURCES_DIR="${PROJECT_SOURCE_DIR}/resources"
    KITAB_CHAPTERS_BUILDER="$<TARGET_FILE:kitab-chapters>")
if(KITAB_BOOK_DIR)
  list(APPEND edition_test_definitions KITAB_SAMPLE_EDITION=0)
else()
  list(APPEND edition_test_definitions KITAB_SAMPLE_EDITION=1)
endif()

kitab_test(edition_tests GTEST
  SOURCES
    tests/book_folder_test.cpp
    tests/builder_test.cpp
    tests/chapter_blobs_test.cpp
    tests/EditionFiles.cpp
    tests/pages_test.cpp
    tests/RtfScan.cpp
  LIBS kitab_chapters_builder kitab_edition_facts ZLIB::ZLIB)
target_compile_definitions(edition_tests PRIVATE ${edition_test_definitions})
# The tests read the built blobs and run the builder.
add_dependencies(edition_tests kitab_edition_blobs kitab-chapters)
