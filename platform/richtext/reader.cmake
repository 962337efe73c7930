add_library(kitab_richtext STATIC RtfReader.cpp)
target_include_directories(kitab_richtext PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(kitab_richtext PUBLIC kitab_base)
