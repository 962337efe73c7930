// SPDX-License-Identifier: MIT
// Prints the reader's chapter list ("== titles", one entry a line), then
// chooses each chapter in it as a user would and prints what the reader
// then shows: "== chapter N", the chapter's text, UTF-8.
//   QT_QPA_PLATFORM=offscreen kitab-reader-probe
#include "app/forms.h"
#include "book/book.h"
#include "content/TemporaryFolder.h"
#include "platform/base/Resources.h"
#include "platform/ui/Application.h"

#include <QTest>

#include <cstdio>

int main(int argc, char** argv)
{
    content::TemporaryFolder folder;
    platform::Application app(argc, argv);
    createForms(app, platform::programModule(), folder);
    bookf->show();
    platform::ListBox* list = bookf->ListBox1;
    std::printf("== titles\n");
    for (int entry = 0; entry < list->count(); ++entry)
        std::printf("%s\n", list->itemText(entry).c_str());
    for (int entry = 0; entry < list->count(); ++entry) {
        list->scrollTo(list->entry(entry));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(list->entry(entry)).center());
        const QByteArray text = QString::fromStdU16String(bookf->RichEdit1->text()).toUtf8();
        std::printf("== chapter %d\n%s\n", entry + 1, text.constData());
    }
    return 0;
}
