kitab_test(content_test GTEST
  SOURCES tests/CatalogueTest.cpp tests/ExtractionTest.cpp
  LIBS kitab_content)

# On the edition that the program carries.
kitab_test(content_edition_test GTEST EDITION SOURCES tests/EditionTest.cpp LIBS kitab_content kitab_edition)
