# SPDX-License-Identifier: MIT
# Tests of the view (Qt Test).
kitab_test(view_model_test QTEST SOURCES tests/view_model_test.cpp LIBS kitab_richview kitab_textdocument kitab_fontmap)
kitab_test(view_format_test QTEST SOURCES tests/view_format_test.cpp LIBS kitab_richview kitab_textdocument kitab_fontmap)

kitab_test(view_edition_test QTEST EDITION SOURCES tests/view_edition_test.cpp LIBS kitab_richview kitab_textdocument kitab_fontmap)
kitab_test(view_pieces_test QTEST EDITION SOURCES tests/view_pieces_test.cpp LIBS kitab_richview kitab_textdocument kitab_fontmap)

# Not a test: a picture of the view to look at (see README.md).
add_executable(view_screenshot tests/view_screenshot.cpp)
target_link_libraries(view_screenshot PRIVATE kitab_richview)
