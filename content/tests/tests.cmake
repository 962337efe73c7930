kitab_gtest(content_test
  SOURCES tests/CatalogueTest.cpp tests/ExtractionTest.cpp
  LIBS kitab_content)

# On the edition that the program carries; needs the edition builder.
if(TARGET kitab_edition)
  kitab_gtest(content_edition_test SOURCES tests/EditionTest.cpp LIBS kitab_content kitab_edition)
  if(TARGET content_edition_test)
    target_compile_definitions(content_edition_test PRIVATE KITAB_EDITION_DIR="${KITAB_EDITION_DIR}")
  endif()
endif()
