# SPDX-License-Identifier: MIT
# kitab_font_faces: the faces by role, "FontFaces.h", written from the one
# list of fonts, fonts.txt; the font table, the controls and the picture
# builder use it.
include(${PROJECT_SOURCE_DIR}/cmake/Fonts.cmake)
kitab_font_header("${CMAKE_CURRENT_BINARY_DIR}/fonts/FontFaces.h")
add_library(kitab_font_faces INTERFACE)
target_include_directories(kitab_font_faces INTERFACE "${CMAKE_CURRENT_BINARY_DIR}/fonts")

# kitab_fontmap: the font names the documents ask for, as the fonts the
# program is shown with; the rich-text view and the HTML view share it.
add_library(kitab_fontmap STATIC FontMap.cpp FontMap.h)
target_link_libraries(kitab_fontmap PUBLIC kitab_richtext Qt6::Gui PRIVATE kitab_font_faces)

# kitab_textdocument: the document model as a QTextDocument, for the view
# and for printing.
add_library(kitab_textdocument STATIC DocumentBuilder.cpp DocumentBuilder.h)
target_link_libraries(kitab_textdocument PUBLIC Qt6::Gui PRIVATE kitab_fontmap)

# kitab_textzoom: the text size a reader picks, for the rich-text view and
# the HTML view alike.
add_library(kitab_textzoom STATIC TextZoom.cpp TextZoom.h)
target_link_libraries(kitab_textzoom PUBLIC Qt6::Widgets)

# kitab_richview: the read-only right-to-left view over the document model.
add_library(kitab_richview STATIC RichView.cpp RichView.h)
# The view prints into a QPrinter its callers may give it, and finds with
# the base's text matching.
target_link_libraries(kitab_richview PUBLIC kitab_richtext kitab_print kitab_textzoom kitab_base Qt6::Widgets PRIVATE kitab_textdocument)

if(KITAB_TESTS)
  include(tests/view_tests.cmake)
endif()
