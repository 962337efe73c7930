# SPDX-License-Identifier: MIT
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
  LIBS kitab_shell kitab_book kitab_search kitab_html kitab_layouts kitab_layout_widgets kitab_edition)
get_test_property(window_density_test ENVIRONMENT density_environment)
add_test(NAME window_density_test_at_2 COMMAND window_density_test)
set_tests_properties(window_density_test_at_2 PROPERTIES
  TIMEOUT 300 ENVIRONMENT "${density_environment};QT_SCALE_FACTOR=2")

# Qt's own texts under the user's locale; and under an Arabic one, which
# lays Qt's dialogs out right to left, the windows' rectangles and the
# reader's and the search window's behaviour as under any other.
kitab_test(users_language_test QTEST SOURCES tests/users_language_test.cpp
  LIBS kitab_shell kitab_book kitab_search kitab_html kitab_edition)
get_test_property(users_language_test ENVIRONMENT language_environment)
function(kitab_test_in_locale name locale)
  add_test(NAME ${name}_${locale} COMMAND ${name})
  set_tests_properties(${name}_${locale} PROPERTIES
    TIMEOUT 300 ENVIRONMENT "${language_environment};LANGUAGE=;LC_ALL=${locale}.UTF-8")
endfunction()
foreach(locale ar_SA en_US de_DE)
  kitab_test_in_locale(users_language_test ${locale})
endforeach()
foreach(test window_layout_test book_reader_test search_window_test)
  kitab_test_in_locale(${test} ar_SA)
endforeach()

# The same scenarios under the managers of the common desktops and a tiling
# one, that one also set to ignore the requests to activate a window, each
# on a display of its own, so that they run side by side.
get_test_property(app_window_manager_test ENVIRONMENT window_manager_environment)
foreach(manager kwin_x11 mutter i3 i3-ignoring-activation)
  add_test(NAME app_window_manager_test_${manager} COMMAND app_window_manager_test)
  set_tests_properties(app_window_manager_test_${manager} PROPERTIES
    TIMEOUT 300 ENVIRONMENT "${window_manager_environment};KITAB_WINDOW_MANAGER=${manager}")
endforeach()

# From start to exit in a Wayland session: weston, through XWayland and
# natively.
kitab_test(app_wayland_test QTEST SOURCES tests/wayland_scenarios.cpp LIBS Qt6::Core PkgConfig::XCB)
target_compile_definitions(app_wayland_test PRIVATE KITAB_PROGRAM="$<TARGET_FILE:kitab>")
add_dependencies(app_wayland_test kitab)

# The program through the accessibility bus and by keys alone, on a desktop
# of the test's own (Xvfb, openbox, private D-Bus and accessibility buses).
foreach(scenario tree keyboard)
  add_test(NAME app_accessibility_${scenario}_test
    COMMAND /usr/bin/python3 ${CMAKE_CURRENT_SOURCE_DIR}/tests/accessibility_test.py ${scenario} $<TARGET_FILE:kitab>)
  set_tests_properties(app_accessibility_${scenario}_test PROPERTIES TIMEOUT 300 SKIP_RETURN_CODE 77)
endforeach()
