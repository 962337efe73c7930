// SPDX-License-Identifier: MIT
// Searching with the Arabic marks ignored, on the edition the program
// carries: the one switch of both boxes (context menu, key, what the box
// shows and tells a screen reader), a run with it on, a folded hit opened
// selected in the reader, and the reader's own find selecting the same
// spans.

#include "book/book.h"
#include "content/Catalogue.h"
#include "platform/base/Resources.h"
#include "platform/base/Text.h"
#include "platform/base/TextMatch.h"
#include "platform/ui/Application.h"
#include "platform/ui/Dialogs.h"
#include "search/search.h"
#include "search/tests/SearchDriver.h"

#include <QAccessible>
#include <QContextMenuEvent>
#include <QMenu>
#include <QTest>

#include <string>
#include <vector>

namespace {

const QString caption = QStringLiteral("تجاهل الحركات");
// Typed as people type it; the book writes it إلى.
const std::string bare = "الى";

QString description(QWidget* box)
{
    return QAccessible::queryAccessibleInterface(box)->text(QAccessible::Description);
}

// The box's context menu as one of the ways opens it; the entry in it.
QAction* openedEntry(platform::Edit* box, const QString& way)
{
    box->setFocus();
    if (way == "right-click") {
        QContextMenuEvent request(QContextMenuEvent::Mouse, QPoint(20, 5), box->mapToGlobal(QPoint(20, 5)));
        QCoreApplication::sendEvent(box, &request);
    } else if (way == "Menu key") {
        // The platform turns the Menu key into a menu request of its own.
        QContextMenuEvent request(QContextMenuEvent::Keyboard, QPoint(3, 3), box->mapToGlobal(QPoint(3, 3)));
        QCoreApplication::sendEvent(box, &request);
    } else {
        QTest::keyClick(box, Qt::Key_F10, Qt::ShiftModifier);
    }
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    if (!menu)
        return nullptr;
    for (QAction* action : menu->actions()) {
        if (action->text() == caption)
            return action;
    }
    return nullptr;
}

void closeMenus()
{
    while (QWidget* popup = QApplication::activePopupWidget())
        popup->close();
}

std::vector<std::string> listLines()
{
    std::vector<std::string> lines;
    for (int k = 0; k < searchf->ListBox1->count(); ++k)
        lines.push_back(searchf->ListBox1->itemText(k));
    return lines;
}

// The box shows the state: its entry's tick, the sign inside it, and its
// description.
void checkShown(platform::Edit* box, bool on)
{
    QCOMPARE(description(box).isEmpty(), !on);
    bool signed_ = false;
    for (QAction* action : box->actions())
        signed_ = signed_ || (!action->icon().isNull() && action->text() == caption);
    QCOMPARE(signed_, on);
}

} // namespace

class SearchFold : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        searchf->show();
        searchtests::activate(searchf);
    }

    void cleanup()
    {
        closeMenus();
        bookf->close();
        searchf->ignoreMarks.set(false);
    }

    // Must stay first: the state the program starts with.
    void offAtStart()
    {
        QVERIFY(!searchf->ignoreMarks.isOn());
        checkShown(searchf->Edit1, false);
        checkShown(bookf->Edit1, false);
    }

    void contextMenuFlipsTheSharedSwitch_data()
    {
        QTest::addColumn<bool>("inReader");
        QTest::addColumn<QString>("way");
        for (const bool reader : {false, true}) {
            for (const char* way : {"right-click", "Menu key", "Shift+F10"})
                QTest::addRow("%s, %s", reader ? "reader" : "search window", way) << reader << QString(way);
        }
    }

    void contextMenuFlipsTheSharedSwitch()
    {
        QFETCH(bool, inReader);
        QFETCH(QString, way);
        if (inReader) {
            bookf->show();
            searchtests::activate(bookf);
        }
        platform::Edit* box = inReader ? bookf->Edit1 : searchf->Edit1;
        QAction* entry = openedEntry(box, way);
        QVERIFY(entry);
        QVERIFY(entry->isCheckable());
        QVERIFY(!entry->isChecked());
        entry->trigger();
        closeMenus();
        QVERIFY(searchf->ignoreMarks.isOn());
        checkShown(searchf->Edit1, true);
        checkShown(bookf->Edit1, true);
        QCOMPARE(description(box), QStringLiteral("تجاهل الحركات مفعّل"));

        entry = openedEntry(box, way);
        QVERIFY(entry);
        QVERIFY(entry->isChecked());
        entry->trigger();
        closeMenus();
        QVERIFY(!searchf->ignoreMarks.isOn());
        checkShown(searchf->Edit1, false);
        checkShown(bookf->Edit1, false);
    }

    // F8, which nothing else in the program means, wherever the focus is in
    // either window.
    void keyFlipsTheSwitch()
    {
        searchtests::activate(searchf);
        searchf->ListBox1->setFocus();
        QTest::keyClick(searchf->ListBox1, Qt::Key_F8);
        QVERIFY(searchf->ignoreMarks.isOn());
        bookf->show();
        searchtests::activate(bookf);
        bookf->RichEdit1->setFocus();
        QTest::keyClick(bookf->RichEdit1, Qt::Key_F8);
        QVERIFY(!searchf->ignoreMarks.isOn());
        checkShown(bookf->Edit1, false);
    }

    // A description the box has of its own stays, and comes back when off.
    void theBoxsOwnDescriptionStays()
    {
        searchtests::activate(searchf);
        searchf->Edit1->setAccessibleDescription(QStringLiteral("كلمة البحث"));
        searchf->ignoreMarks.set(true);
        QCOMPARE(description(searchf->Edit1), QStringLiteral("كلمة البحث، تجاهل الحركات مفعّل"));
        searchf->ignoreMarks.set(false);
        QCOMPARE(description(searchf->Edit1), QStringLiteral("كلمة البحث"));
        searchf->Edit1->setAccessibleDescription(QString());
    }

    // The list stays as the last run made it; the next run uses the switch.
    void switchingLeavesTheListThenTheRunFolds()
    {
        searchtests::activate(searchf);
        searchtests::runFor("قال");
        const std::vector<std::string> exact = listLines();
        QCOMPARE(int(exact.size()), 116);
        QTest::keyClick(searchf->Edit1, Qt::Key_F8);
        QVERIFY(listLines() == exact);
        QTest::keyClick(searchf->Edit1, Qt::Key_Return);
        const std::vector<std::string> folded = listLines();
        QCOMPARE(int(folded.size()), 145);
        // The query as typed, whatever each hit is written like.
        for (const std::string& line : folded)
            QVERIFY(line.starts_with("قال" + std::string(21, ' ')));
    }

    // A hit found by its bare letters opens with exactly its written span
    // selected and in sight; the reader's find walks the same spans.
    void foldedHitOpensSelectedAndTheReadersFindAgrees()
    {
        searchf->ignoreMarks.set(true);
        searchtests::runFor(bare);
        QCOMPARE(searchf->ListBox1->count(), 976);
        const int k = 500;
        const Tser_table hit = ser_results[std::size_t(k + 1)];
        searchtests::doubleClickEntry(k);
        QVERIFY(bookf->isShown());
        searchtests::activate(bookf);
        auto* view = bookf->RichEdit1;
        QCOMPARE(view->selStart(), hit.start);
        QCOMPARE(view->selLength(), hit.len);
        const QString selected = view->textCursor().selectedText();
        QVERIFY(selected != QString::fromStdString(bare));
        QVERIFY(platform::foldText(selected.toStdU16String()) == platform::utf16(bare));
        QTextCursor at(view->document());
        at.setPosition(hit.start);
        QVERIFY(view->viewport()->rect().contains(view->cursorRect(at)));

        // From the chapter's start, each find selects the run's next hit.
        std::vector<std::pair<int, int>> expected;
        for (std::size_t i = 1; i <= 976; ++i) {
            if (ser_results[i].chapter == hit.chapter)
                expected.emplace_back(ser_results[i].start, ser_results[i].len);
        }
        bookf->Edit1->setText(bare);
        view->setSelStart(0);
        platform::DialogCapture boxes;
        std::vector<std::pair<int, int>> walked;
        while (boxes.shown().empty() && walked.size() <= expected.size()) {
            QTest::keyClick(bookf->Edit1, Qt::Key_Return);
            if (boxes.shown().empty())
                walked.emplace_back(view->selStart(), view->selLength());
        }
        QVERIFY(walked == expected);
    }
};

// Run after the edition's window tests, in the same program.
int runFoldTests(int argc, char** argv)
{
    SearchFold test;
    return QTest::qExec(&test, argc, argv);
}

#include "search_fold_test.moc"
