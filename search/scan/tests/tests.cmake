kitab_qtest(search_scan_test SOURCES tests/scan_test.cpp LIBS kitab_searchscan)

# On the edition that the program carries.
kitab_qtest(search_scan_edition_test SOURCES tests/scan_edition_test.cpp LIBS kitab_searchscan kitab_edition)
kitab_uses_edition(search_scan_edition_test)
