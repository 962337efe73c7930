# SPDX-License-Identifier: MIT
# The window on a small book of the test's own, its windows on plain
# pictures.
kitab_test(search_window_test QTEST SOURCES tests/search_window_test.cpp
  LIBS kitab_shell kitab_book kitab_search kitab_searchscan kitab_layouts kitab_richtext)

# The same on the edition that the program carries, and then ignoring the
# marks: the switch in both windows, a run, a hit opened, the reader's find.
kitab_test(search_window_edition_test QTEST EDITION SOURCES tests/search_window_edition_test.cpp
  tests/search_fold_test.cpp LIBS kitab_shell kitab_book kitab_search kitab_richtext kitab_layout_widgets kitab_edition kitab_edition_facts)
