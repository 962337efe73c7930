kitab_gtest(web_link_test SOURCES tests/web_link_test.cpp LIBS kitab_web)
kitab_qtest(web_view_test SOURCES tests/web_view_test.cpp LIBS kitab_web)
kitab_qtest(web_edition_test SOURCES tests/web_edition_test.cpp LIBS kitab_web)
kitab_uses_edition(web_edition_test)
