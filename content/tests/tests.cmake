# SPDX-License-Identifier: MIT
kitab_test(content_test GTEST
  SOURCES tests/catalogue_test.cpp tests/extraction_test.cpp
  LIBS kitab_content)

# On the edition that the program carries.
kitab_test(content_edition_test GTEST EDITION SOURCES tests/edition_test.cpp LIBS kitab_content kitab_edition)

# Two running copies as real processes: a probe that loads chapters the way
# the reader does.
add_executable(content_copy_probe tests/copy_probe.cpp)
target_link_libraries(content_copy_probe PRIVATE kitab_content kitab_richtext kitab_edition)
kitab_uses_edition(content_copy_probe)
kitab_test(content_copies_test GTEST SOURCES tests/copies_test.cpp LIBS kitab_base)
target_compile_definitions(content_copies_test PRIVATE CONTENT_COPY_PROBE="$<TARGET_FILE:content_copy_probe>")
add_dependencies(content_copies_test content_copy_probe)
