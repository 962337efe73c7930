kitab_test(tst_keyboardlayout QTEST SOURCES tests/tst_keyboardlayout.cpp LIBS kitab_keyboard)
