// SPDX-License-Identifier: MIT
#pragma once

// The search window and the reader driven as a user drives them, for the
// window tests on a small book and on the edition. Failed checks return
// from the helper; callers go on only while QTest::currentTestFailed() is
// false.

#include "book/book.h"
#include "content/tests/ProgramFolder.h"
#include "platform/base/tests/TestSupport.h"
#include "platform/richtext/RtfReader.h"
#include "search/search.h"

#include <QApplication>
#include <QTest>
#include <QTextCursor>

#include <string>

namespace searchtests {

// The offscreen platform sends no activation to a window shown again; a
// window manager would.
inline void activate(QWidget* window)
{
    QApplication::setActiveWindow(nullptr);
    QApplication::setActiveWindow(window);
    QVERIFY(QTest::qWaitForWindowActive(window));
}

inline void runFor(const std::string& query)
{
    searchf->Edit1->setText(query);
    QTest::mouseClick(searchf->Label4, Qt::LeftButton);
}

// A click on list entry k, then a double-click.
inline void doubleClickEntry(int k)
{
    auto* list = searchf->ListBox1;
    list->scrollTo(list->entry(k));
    const QPoint at = list->visualRect(list->entry(k)).center();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
}

// Opens list entry k, which must be the hit `expected` of `query`, and
// checks the reader as the user sees it: shown, the hit's chapter (its RTF)
// loaded and marked, the query selected and in sight, the focus in the
// text, the last opened hit set, the file left with the chapter; the line
// stays selected. The reader is left open.
inline void openHit(int k, const Tser_table& expected, const QString& query, const std::string& chapterRtf)
{
    doubleClickEntry(k);
    QVERIFY(bookf->isShown());
    activate(bookf);
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(searchf->found_start, expected.start);
    QCOMPARE(searchf->found_len, expected.len);
    QCOMPARE(searchf->found_chapter, expected.chapter);
    auto* view = bookf->RichEdit1;
    QVERIFY(view->text() == richtext::readRtfPlainText(chapterRtf));
    QCOMPARE(bookf->ListBox1->itemIndex(), expected.chapter - 1);
    QCOMPARE(view->selStart(), expected.start);
    QCOMPARE(view->selLength(), expected.len);
    QCOMPARE(view->textCursor().selectedText(), query);
    QCOMPARE(bookf->focusWidget(), view);
    QTextCursor at(view->document());
    at.setPosition(expected.start);
    QVERIFY2(view->viewport()->rect().contains(view->cursorRect(at)),
             qPrintable(QStringLiteral("hit at %1 outside the view").arg(expected.start)));
    QVERIFY(testsupport::readFile(testsupport::programFolder().chapterFilePath()) == chapterRtf);
    QCOMPARE(searchf->ListBox1->itemIndex(), k);
}

// The same, closing the reader again with its close hot-spot.
inline void openAndClose(int k, const Tser_table& expected, const QString& query, const std::string& chapterRtf)
{
    openHit(k, expected, query, chapterRtf);
    if (QTest::currentTestFailed())
        return;
    bookf->Label1->click();
    QVERIFY(!bookf->isShown());
}

} // namespace searchtests
