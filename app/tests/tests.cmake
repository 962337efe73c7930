kitab_test(app_shell_test QTEST SOURCES tests/shell_scenarios.cpp
  LIBS kitab_shell kitab_book kitab_search kitab_edition)

# The windows on a module of the test's own, against their layout tables.
kitab_test(window_layout_test QTEST SOURCES tests/window_layout_test.cpp
  LIBS kitab_shell kitab_book kitab_search kitab_html kitab_layouts kitab_edition)

# The same program under a real window manager, on a display of its own.
kitab_test(app_window_manager_test QTEST SOURCES tests/window_manager_scenarios.cpp LIBS Qt6::Core PkgConfig::XCB)
target_compile_definitions(app_window_manager_test PRIVATE KITAB_PROGRAM="$<TARGET_FILE:kitab>")
add_dependencies(app_window_manager_test kitab)
