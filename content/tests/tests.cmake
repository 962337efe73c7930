kitab_gtest(content_test
  SOURCES tests/CatalogueTest.cpp tests/ExtractionTest.cpp
  LIBS kitab_content)

# On the edition that the program carries.
kitab_gtest(content_edition_test SOURCES tests/EditionTest.cpp LIBS kitab_content kitab_edition)
kitab_uses_edition(content_edition_test)
