kitab_qtest(book_reader_test SOURCES tests/tst_reader.cpp LIBS kitab_shell kitab_edition)
kitab_uses_edition(book_reader_test)
