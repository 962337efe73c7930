kitab_qtest(app_shell_test SOURCES tests/shell_scenarios.cpp LIBS kitab_shell kitab_edition)
