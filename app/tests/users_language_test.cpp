// SPDX-License-Identifier: MIT
// Qt's own texts in the user's language, run once per locale: the context
// menus of the boxes and of the page view, and the message box's button,
// follow the desktop's locale, right to left under an Arabic one, whatever
// the application's default locale says; the program's own texts and the
// book's reading direction stay as they are under every locale.

#include "app/forms.h"
#include "book/book.h"
#include "content/tests/ProgramFolder.h"
#include "html/html.h"
#include "platform/base/Resources.h"
#include "platform/ui/Application.h"
#include "platform/ui/Dialogs.h"
#include "search/search.h"

#include <QAbstractButton>
#include <QMenu>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTest>

#include <map>
#include <memory>

namespace {

struct QtTexts {
    QString undo, copy, selectAll, ok;
    Qt::LayoutDirection direction;
};

// Qt's own words, as its translations give them.
const std::map<QString, QtTexts> byLanguage{
    {"ar", {"&تراجع", "ا&نسخ", "حدّد الكلّ", "حسنًا", Qt::RightToLeft}},
    {"en", {"&Undo", "&Copy", "Select All", "OK", Qt::LeftToRight}},
    {"de", {"&Rückgängig", "&Kopieren", "Alles auswählen", "OK", Qt::LeftToRight}},
};

// An entry's words without its shortcut.
QStringList entries(QMenu& menu)
{
    QStringList texts;
    for (const QAction* action : menu.actions())
        texts << action->text().section(QLatin1Char('\t'), 0, 0);
    return texts;
}

} // namespace

class UsersLanguage : public QObject {
    Q_OBJECT

    const QtTexts* expected = nullptr;

private slots:
    void initTestCase()
    {
        const auto found = byLanguage.find(QLocale::system().name().left(2));
        if (found == byLanguage.end())
            QSKIP("run under LC_ALL=ar_SA.UTF-8, en_US.UTF-8 or de_DE.UTF-8");
        expected = &found->second;
        QCOMPARE(QGuiApplication::layoutDirection(), expected->direction);
    }

    void boxMenusAreInTheUsersLanguage()
    {
        for (QLineEdit* box : {static_cast<QLineEdit*>(bookf->Edit1), static_cast<QLineEdit*>(searchf->Edit1)}) {
            const std::unique_ptr<QMenu> menu(box->createStandardContextMenu());
            const QStringList texts = entries(*menu);
            QCOMPARE(texts.front(), expected->undo);
            QVERIFY2(texts.contains(expected->copy) && texts.contains(expected->selectAll), qPrintable(texts.join('|')));
            QCOMPARE(menu->layoutDirection(), expected->direction);
        }
        const std::unique_ptr<QMenu> page(htmlf->WebBrowser1->createStandardContextMenu());
        QVERIFY(entries(*page).contains(expected->copy));
        QVERIFY(entries(*page).contains(expected->selectAll));
    }

    // The program's message keeps its words and the program's title; the
    // box around it is the user's language's.
    void theMessageBoxIsInTheUsersLanguage()
    {
        QString text, caption, button;
        Qt::LayoutDirection direction = Qt::LayoutDirectionAuto;
        const platform::DialogObserver previous = platform::setDialogObserver([&](QMessageBox& box) {
            text = box.text();
            caption = box.windowTitle();
            button = box.button(QMessageBox::Ok)->text();
            direction = box.layoutDirection();
            box.button(QMessageBox::Ok)->click();
        });
        bookf->show();
        bookf->Edit1->setText("لا يوجد هذا في فصل");
        QTest::mouseClick(bookf->Label4, Qt::LeftButton);
        platform::setDialogObserver(previous);
        bookf->close();

        QCOMPARE(text, QStringLiteral("ليس هناك نتائج للبحث"));
        QCOMPARE(caption, platform::Application::instance()->title());
        QCOMPARE(button, expected->ok);
        QCOMPARE(direction, expected->direction);
    }

    // The book reads right to left under every locale.
    void theBookKeepsItsDirection()
    {
        for (const QWidget* widget : std::initializer_list<const QWidget*>{
                 bookf->RichEdit1, bookf->ListBox1, bookf->Edit1, searchf->Edit1, searchf->ListBox1, htmlf})
            QCOMPARE(widget->layoutDirection(), Qt::RightToLeft);
    }
};

int main(int argc, char** argv)
{
    QTemporaryDir runtime;
    qputenv("XDG_RUNTIME_DIR", runtime.path().toUtf8());
    // The book's language, as assistive technology hears it: the
    // translations must not follow it.
    QLocale::setDefault(QLocale(QLocale::Arabic, QLocale::SaudiArabia));
    platform::Application app(argc, argv);
    createForms(app, platform::programModule(), testsupport::programFolder());
    UsersLanguage test;
    return QTest::qExec(&test, argc, argv);
}

#include "users_language_test.moc"
