# SPDX-License-Identifier: MIT
kitab_test(web_link_test GTEST SOURCES tests/web_link_test.cpp LIBS kitab_web)
kitab_test(web_view_test QTEST SOURCES tests/web_view_test.cpp LIBS kitab_web kitab_base)
kitab_test(web_edition_test QTEST EDITION SOURCES tests/web_edition_test.cpp LIBS kitab_web)
