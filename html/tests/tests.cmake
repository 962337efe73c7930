# SPDX-License-Identifier: MIT
kitab_test(html_viewer_test QTEST SOURCES tests/viewer_test.cpp
  LIBS kitab_shell kitab_html kitab_content kitab_web kitab_edition)
