kitab_gtest(content_test
  SOURCES tests/CatalogueTest.cpp tests/ExtractionTest.cpp
  LIBS kitab_content)

# On the edition that the program carries.
kitab_gtest(content_edition_test SOURCES tests/EditionTest.cpp LIBS kitab_content kitab_edition)
kitab_uses_edition(content_edition_test)

# Two running copies as real processes: a probe that loads chapters the way
# the reader does.
add_executable(content_copy_probe tests/copy_probe.cpp)
target_link_libraries(content_copy_probe PRIVATE kitab_content kitab_richtext kitab_edition)
kitab_uses_edition(content_copy_probe)
kitab_gtest(content_copies_test SOURCES tests/CopiesTest.cpp LIBS kitab_base)
target_compile_definitions(content_copies_test PRIVATE CONTENT_COPY_PROBE="$<TARGET_FILE:content_copy_probe>")
add_dependencies(content_copies_test content_copy_probe)
