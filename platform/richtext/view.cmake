# kitab_richview: the read-only right-to-left view over the document model.
add_library(kitab_richview STATIC
    RichView.cpp RichView.h
    DocumentBuilder.cpp DocumentBuilder.h
    FontMap.cpp FontMap.h
    Printing.cpp Printing.h
    PrintSystem.cpp PrintSystem.h
)
target_include_directories(kitab_richview PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(kitab_richview PUBLIC kitab_richtext Qt6::Widgets Qt6::PrintSupport)
# The print system's answer to a job, which Qt drops.
find_package(Cups REQUIRED)
target_link_libraries(kitab_richview PRIVATE Cups::Cups)

if(KITAB_TESTS)
  kitab_qtest(view_model_test SOURCES tests/view_model_test.cpp LIBS kitab_richview)
  kitab_qtest(view_format_test SOURCES tests/view_format_test.cpp LIBS kitab_richview)
  kitab_qtest(view_print_test SOURCES tests/view_print_test.cpp LIBS kitab_richview)
  kitab_uses_edition(view_print_test)

  kitab_qtest(view_edition_test SOURCES tests/view_edition_test.cpp LIBS kitab_richview)
  kitab_uses_edition(view_edition_test)
endif()
