// SPDX-License-Identifier: MIT
// Saves what a reader sees of a short document in the view, as a PNG, to
// look at by eye: a tool beside the view's tests, not one of them.
//   view_screenshot file.png

#include "platform/richtext/RichView.h"
#include "platform/richtext/tests/view_fixtures.h"

#include <QApplication>

#include <cstdio>

using namespace richtext;
using namespace richtext::testing;

using Align = ParagraphFormat::Align;

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s file.png\n", argv[0]);
        return 2;
    }
    CharFormat heading = arabicRun(40);
    heading.bold = true;
    heading.hasColor = true;
    heading.color = 0x800000;
    CharFormat body = arabicRun(32);
    body.fontName = "Lotus Linotype";
    CharFormat latin;
    latin.fontName = "Times New Roman";
    latin.halfPoints = 24;
    RichDocument doc = makeDocument({
        {u"تفسير سورة الفاتحة", rtlParagraph(Align::Center), heading},
        {u"بِسْمِ اللَّهِ الرَّحْمَنِ الرَّحِيمِ ، الْحَمْدُ لِلَّهِ رَبِّ الْعَالَمِينَ", rtlParagraph(Align::Right), body},
        {u"هذه فقرة طويلة من النص العربي تمتد على أكثر من سطر واحد حتى نرى كيف يلتف النص عند عرض المنظر وكيف تضبط "
         u"الفقرة على الجانبين",
         rtlParagraph(Align::Justify), body},
        {u"Times New Roman, left", rtlParagraph(Align::Left), latin},
        {u"(1) حاشية في آخر الفصل", rtlParagraph(Align::Right), arabicRun(20)},
    });
    doc.footnotes = {{1, 0, 0, doc.paragraphs.back().start, doc.paragraphs.back().length}};
    RichView view;
    view.resize(711, 308);
    view.setContent(std::move(doc));
    view.show();
    view.setSelStart(20);
    view.setSelLength(5);
    if (!view.grab().save(QString::fromLocal8Bit(argv[1]))) {
        std::fprintf(stderr, "%s: cannot save %s\n", argv[0], argv[1]);
        return 1;
    }
    return 0;
}
