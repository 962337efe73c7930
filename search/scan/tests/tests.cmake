# SPDX-License-Identifier: MIT
kitab_test(search_scan_test QTEST SOURCES tests/scan_test.cpp LIBS kitab_searchscan)

# On the edition that the program carries.
kitab_test(search_scan_edition_test QTEST EDITION SOURCES tests/scan_edition_test.cpp LIBS kitab_searchscan kitab_edition kitab_edition_facts)
