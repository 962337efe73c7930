# SPDX-License-Identifier: MIT
kitab_test(ui_windows_test QTEST SOURCES tests/windows_test.cpp LIBS kitab_ui kitab_base)
kitab_test(ui_controls_test QTEST SOURCES tests/controls_test.cpp LIBS kitab_ui)
kitab_test(ui_texts_test GTEST SOURCES tests/texts_test.cpp LIBS kitab_ui)
kitab_test(ui_stacking_test GTEST SOURCES tests/stacking_test.cpp LIBS kitab_ui)
kitab_test(ui_png_test GTEST SOURCES tests/png_test.cpp LIBS kitab_ui)

# The exit-code tests run this program as a child process.
add_executable(ui_exit_probe tests/exit_probe.cpp)
target_link_libraries(ui_exit_probe PRIVATE kitab_ui kitab_base)
kitab_test(ui_exit_test QTEST SOURCES tests/exit_codes_test.cpp LIBS Qt6::Core)
target_compile_definitions(ui_exit_test PRIVATE UI_EXIT_PROBE="$<TARGET_FILE:ui_exit_probe>")
add_dependencies(ui_exit_test ui_exit_probe)
