# SPDX-License-Identifier: MIT
# The tests read the pictures the build painted into the edition folder and
# run the built tool on a publisher's folders.
kitab_test(kitab_pictures_tests GTEST
  SOURCES tests/pictures_test.cpp tests/publisher_test.cpp
  LIBS kitab_layouts kitab_base Qt6::Gui Qt6::Svg)
target_compile_definitions(kitab_pictures_tests PRIVATE
  KITAB_EDITION_DIR="${KITAB_EDITION_DIR}"
  KITAB_BOOK_DIR="${KITAB_BOOK_DIR}"
  KITAB_PICTURES_TOOL="$<TARGET_FILE:kitab-pictures>")
add_dependencies(kitab_pictures_tests kitab_edition_blobs kitab-pictures)
