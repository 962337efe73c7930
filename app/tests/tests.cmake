kitab_qtest(app_shell_test SOURCES tests/shell_scenarios.cpp LIBS kitab_shell kitab_edition)

# The same program under a real window manager, on a display of its own.
kitab_qtest(app_window_manager_test SOURCES tests/window_manager_scenarios.cpp LIBS Qt6::Core PkgConfig::XCB)
target_compile_definitions(app_window_manager_test PRIVATE KITAB_PROGRAM="$<TARGET_FILE:kitab>")
add_dependencies(app_window_manager_test kitab)
