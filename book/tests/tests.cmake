kitab_test(book_reader_test QTEST EDITION SOURCES tests/tst_reader.cpp
  LIBS kitab_shell kitab_book kitab_search kitab_edition Qt6::PrintSupport)
