# SPDX-License-Identifier: MIT
kitab_test(book_reader_test QTEST EDITION SOURCES tests/reader_test.cpp
  LIBS kitab_shell kitab_book kitab_search kitab_edition kitab_edition_facts Qt6::PrintSupport)

# Printing to a print system of the test's own (skipped where cupsd cannot
# run), asked about its jobs through libcups.
find_package(Cups REQUIRED)
kitab_test(book_print_queue_test QTEST SOURCES tests/print_queue_test.cpp
  LIBS kitab_shell kitab_book kitab_base kitab_edition Cups::Cups)
