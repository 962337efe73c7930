kitab_test(app_shell_test QTEST SOURCES tests/shell_scenarios.cpp
  LIBS kitab_shell kitab_book kitab_search kitab_edition)

# The windows on a module of the test's own, against their layout tables.
kitab_test(window_layout_test QTEST SOURCES tests/window_layout_test.cpp
  LIBS kitab_shell kitab_book kitab_search kitab_html kitab_layouts kitab_edition)

# The same program under a real window manager, on a display of its own.
kitab_test(app_window_manager_test QTEST SOURCES tests/window_manager_scenarios.cpp LIBS Qt6::Core PkgConfig::XCB)
target_compile_definitions(app_window_manager_test PRIVATE KITAB_PROGRAM="$<TARGET_FILE:kitab>")
add_dependencies(app_window_manager_test kitab)

# The windows' pictures on screens of one and of two device pixels a window
# pixel: the same test at each density.
kitab_test(window_density_test QTEST EDITION SOURCES tests/window_density_test.cpp
  LIBS kitab_shell kitab_layouts kitab_layout_widgets kitab_edition)
get_test_property(window_density_test ENVIRONMENT density_environment)
add_test(NAME window_density_test_at_2 COMMAND window_density_test)
set_tests_properties(window_density_test_at_2 PROPERTIES
  TIMEOUT 300 ENVIRONMENT "${density_environment};QT_SCALE_FACTOR=2")

# The program through the accessibility bus and by keys alone, on a desktop
# of the test's own (Xvfb, openbox, private D-Bus and accessibility buses).
foreach(scenario tree keyboard)
  add_test(NAME app_accessibility_${scenario}_test
    COMMAND /usr/bin/python3 ${CMAKE_CURRENT_SOURCE_DIR}/tests/accessibility_test.py ${scenario} $<TARGET_FILE:kitab>)
  set_tests_properties(app_accessibility_${scenario}_test PROPERTIES TIMEOUT 300 SKIP_RETURN_CODE 77)
endforeach()
