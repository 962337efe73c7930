# SPDX-License-Identifier: MIT
# Tests of printing (Qt Test): PDF files, and a print system of the test's own.
kitab_test(view_print_test QTEST EDITION SOURCES tests/view_print_test.cpp LIBS kitab_richview kitab_print kitab_base)
