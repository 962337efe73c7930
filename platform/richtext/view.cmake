# kitab_richview: the read-only right-to-left view over the document model.
add_library(kitab_richview STATIC
    RichView.cpp RichView.h
    DocumentBuilder.cpp DocumentBuilder.h
    FontMap.cpp FontMap.h
    Printing.cpp Printing.h
    PrintSystem.cpp PrintSystem.h
    TextZoom.cpp TextZoom.h
)
# The view prints into a QPrinter its callers may give it.
target_link_libraries(kitab_richview PUBLIC kitab_richtext Qt6::Widgets Qt6::PrintSupport PRIVATE kitab_base)
# The print system's answer to a job, which Qt drops.
find_package(Cups REQUIRED)
target_link_libraries(kitab_richview PRIVATE Cups::Cups)

if(KITAB_TESTS)
  include(tests/view_tests.cmake)
endif()
