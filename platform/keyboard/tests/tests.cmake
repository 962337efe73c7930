# SPDX-License-Identifier: MIT
kitab_test(keyboard_layout_test QTEST SOURCES tests/keyboard_layout_test.cpp LIBS kitab_keyboard)
