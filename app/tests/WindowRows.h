// SPDX-License-Identifier: MIT
#pragma once

// The program's five windows beside their layout tables, as the rows of a
// Qt Test data table with the columns "form" and "table".

#include "app/main.h"
#include "app/splash.h"
#include "book/book.h"
#include "html/html.h"
#include "layouts/Edition.h"
#include "platform/ui/Form.h"
#include "search/search.h"

#include <QTest>

Q_DECLARE_METATYPE(const layouts::Window*)

namespace testsupport {

inline void addWindowRows()
{
    QTest::addColumn<platform::Form*>("form");
    QTest::addColumn<const layouts::Window*>("table");
    QTest::newRow("title picture") << static_cast<platform::Form*>(splashf) << &layouts::splash;
    QTest::newRow("main menu") << static_cast<platform::Form*>(mainf) << &layouts::menu;
    QTest::newRow("reader") << static_cast<platform::Form*>(bookf) << &layouts::reader;
    QTest::newRow("search window") << static_cast<platform::Form*>(searchf) << &layouts::search;
    QTest::newRow("page viewer") << static_cast<platform::Form*>(htmlf) << &layouts::viewer;
}

} // namespace testsupport
