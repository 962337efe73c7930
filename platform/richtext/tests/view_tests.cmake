# Tests of the view (Qt Test).
kitab_test(view_model_test QTEST SOURCES tests/view_model_test.cpp LIBS kitab_richview)
kitab_test(view_format_test QTEST SOURCES tests/view_format_test.cpp LIBS kitab_richview)
kitab_test(view_print_test QTEST EDITION SOURCES tests/view_print_test.cpp LIBS kitab_richview kitab_base)

kitab_test(view_edition_test QTEST EDITION SOURCES tests/view_edition_test.cpp LIBS kitab_richview)
kitab_test(view_pieces_test QTEST EDITION SOURCES tests/view_pieces_test.cpp LIBS kitab_richview)
