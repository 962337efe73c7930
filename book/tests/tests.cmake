kitab_qtest(book_reader_test SOURCES tests/tst_reader.cpp LIBS kitab_shell kitab_edition)
target_compile_definitions(book_reader_test PRIVATE KITAB_EDITION_DIR="${KITAB_EDITION_DIR}")
