kitab_qtest(book_reader_test SOURCES tests/tst_reader.cpp LIBS kitab_shell kitab_edition)
kitab_uses_edition(book_reader_test)

# Printing to a print system of the test's own (skipped where cupsd cannot run).
kitab_qtest(book_print_queue_test SOURCES tests/tst_print_queue.cpp LIBS kitab_shell kitab_edition)
