add_library(kitab_richview STATIC RichView.cpp RichView.h)
target_include_directories(kitab_richview PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(kitab_richview PUBLIC kitab_richtext Qt6::Widgets Qt6::PrintSupport)
