kitab_test(app_shell_test QTEST SOURCES tests/shell_scenarios.cpp
  LIBS kitab_shell kitab_book kitab_edition)

# The windows on a module of the test's own, against their layout tables.
kitab_test(window_layout_test QTEST SOURCES tests/window_layout_test.cpp
  LIBS kitab_shell kitab_book kitab_search kitab_html kitab_layouts kitab_edition)
