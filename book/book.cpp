// SPDX-License-Identifier: MIT
#include "book/book.h"

#include "content/Catalogue.h"
#include "content/Extraction.h"
#include "content/TemporaryFolder.h"
#include "layouts/Find.h"
#include "layouts/Reader.h"
#include "layouts/Widgets.h"
#include "platform/base/Text.h"
#include "platform/keyboard/KeyboardLayout.h"
#include "platform/ui/Accessible.h"
#include "platform/ui/Application.h"
#include "platform/ui/Dialogs.h"

#include <string>

// Runs the reader window: a click in the chapter list extracts that chapter to a file, loads it
// into the text view and deletes the file, and the search box steps through matches in the loaded
// text. The constructor makes the controls and ties their events to the methods below. The
// selection in RichEdit1 is the search's only position: findNext starts behind it and selects the
// new hit, so the selection FormShow makes also decides where the next search begins. The last
// opened hit and the ignore-marks switch are held by pointer and may belong to others, who must
// keep them alive.
Tbookf* bookf = nullptr;

namespace {

constexpr const layouts::Window& table = layouts::reader;
constexpr char noMatch[] = "ليس هناك نتائج للبحث";
// Stands in until setLastOpenedHit is called, so that lastOpenedHit_ is never null and FormShow
// can read it without a test.
const content::LastOpenedHit noHitOpened;

} // namespace

// The members are initialised in the order the header declares them, and PopupMenu1 takes
// RichEdit1, so RichEdit1 must stay declared before it. The module and the folder are kept by
// reference and have to outlive the window.
Tbookf::Tbookf(const platform::ResourceModule& module, content::TemporaryFolder& folder)
    : ListBox1(layouts::placed(new platform::ListBox(this, {}), layouts::spot(table, "ListBox1")))
    , RichEdit1(layouts::placed(new richtext::RichView(this, {content::chapterPlainTextCodePage}),
                                layouts::spot(table, "RichEdit1")))
    , Edit1(layouts::placed(new platform::Edit(this, {}), layouts::spot(table, "Edit1")))
    , Label4(layouts::hotSpot(this, layouts::spot(table, "Label4")))
    , Label1(layouts::hotSpot(this, layouts::spot(table, "Label1")))
    , Label2(layouts::hotSpot(this, layouts::spot(table, "Label2")))
    , PopupMenu1(new platform::PopupMenu(RichEdit1))
    , Label3(layouts::hotSpot(this, layouts::spot(table, "Label3")))
    , Label5(layouts::hotSpot(this, layouts::spot(table, "Label5")))
    , module_(module)
    , folder_(folder)
    , lastOpenedHit_(&noHitOpened)
{
    layouts::setUp(*this, table, module);
    setStayOnTop(true);
    setKeyPreview(true);

    ListBox1->setItemHeight(13);
    // Titles are added in chapter order, so row 0 is chapter 1. ListBox1Click and FormShow convert
    // between the two by adding or subtracting one.
    for (const auto title : content::chapterTitles(module))
        ListBox1->add(title);
    ListBox1->onClick = [this] { ListBox1Click(); };

    setTabOrder(ListBox1, RichEdit1);
    // The hot-spots follow, in the order they are made.
    setTabOrder(RichEdit1, Edit1);

    platform::setWindowSpokenName(*this, layouts::spot(table, "ListHeading").caption);
    platform::setSpokenName(*ListBox1, layouts::spot(table, "ListHeading").caption);
    platform::setSpokenName(*RichEdit1, layouts::spot(table, "TextHeading").caption);
    platform::setSpokenName(*Edit1, layouts::spot(table, "Label4").caption);
    ListBox1->setPositionWords(layouts::positionWords);

    Label4->onClick = [this] { Button2Click(); };
    Label1->onClick = [this] { Label1Click(); };
    Label2->onClick = [this] { Label2Click(); };
    Label3->onClick = [this] { Label1Click(); };
    Label5->onClick = [this] { Label5Click(); };
    PopupMenu1->addItem("نسخ", [this] { N1Click(); });
    // Needs Edit1, on which the switch's entry is made. A later call with a shared switch replaces
    // this one.
    setIgnoreMarks(ownIgnoreMarks_);

    onCreate = [this] { FormCreate(); };
    onShow = [this] { FormShow(); };
    onKeyDown = [this](int key, Qt::KeyboardModifiers modifiers) { FormKeyDown(key, modifiers); };
}

void Tbookf::setIgnoreMarks(platform::Switch& shared)
{
    // The old entry is destroyed before the new one is made, so the box does not carry two at
    // once. The pointer and the entry are changed together, so the find obeys the same switch the
    // box shows.
    marksEntry_.reset(); // its key and entry leave with it
    ignoreMarks_ = &shared;
    marksEntry_ = std::make_unique<platform::BoxSwitch>(*Edit1, shared, layouts::switchTexts(layouts::ignoreMarks));
}

void Tbookf::FormCreate()
{
    platform::KeyboardLayout::activate(platform::KeyboardLayout::arabic);
}

void Tbookf::FormShow()
{
    setClientSize(table.shown.width, table.shown.height);
    Edit1->setText("");
    ListBox1->setItemIndex(lastOpenedHit_->found_chapter - 1);
    RichEdit1->setFocus();
    // Only the length is set here; the selection starts where the view's caret already stands.
    RichEdit1->setSelLength(lastOpenedHit_->found_len);
    RichEdit1->scrollCaret();
    raise(); // the window already stays on top of other applications
}

void Tbookf::FormKeyDown(int key, Qt::KeyboardModifiers)
{
    if (platform::isEnterKey(key))
        findNext();
}

void Tbookf::ListBox1Click()
{
    // The folder must exist before extraction, and the file must be loaded before it is deleted.
    // The chapter thus lies on disk only for the length of this call.
    folder_.create();
    const int n = ListBox1->itemIndex() + 1;
    content::ExtractChapter(n, module_, folder_);
    RichEdit1->loadFromFile(folder_.folder(), content::chapterFileName);
    RichEdit1->scrollCaret();
    folder_.deleteChapterFile();
}

void Tbookf::Label1Click()
{
    close();
}

void Tbookf::Label2Click()
{
    platform::Application::instance()->minimize();
}

void Tbookf::Button2Click()
{
    findNext();
}

void Tbookf::findNext()
{
    // Without a selection the search begins at the top of the text, wherever the caret is. With 5
    // characters selected at 40 in a text of 1000, it covers the 955 characters from 45 on. It
    // does not wrap round: after the last hit the message appears and the selection stays.
    const int start = RichEdit1->selLength() == 0 ? 0 : RichEdit1->selStart() + RichEdit1->selLength();
    const int length = RichEdit1->textLength();
    const std::u16string query = platform::utf16(Edit1->text());
    const auto mode = ignoreMarks_->isOn() ? platform::MatchMode::folded : platform::MatchMode::exact;
    // An empty query finds nothing: a zero-length hit would never move on.
    const platform::TextSpan hit = RichEdit1->findText(query, mode, start, length - start);
    if (!hit.found()) {
        platform::showMessage(noMatch);
        return;
    }
    RichEdit1->setFocus();
    // The start is set first and scrolled to, then the length. The resulting selection is what the
    // next findNext continues from.
    RichEdit1->setSelStart(hit.start);
    RichEdit1->scrollCaret();
    RichEdit1->setSelLength(hit.length);
}

void Tbookf::N1Click()
{
    RichEdit1->copyToClipboard();
}

void Tbookf::Label5Click()
{
    // The print queue test lays out its expected PDF with this same rectangle and compares it page
    // by page, so change both together.
    RichEdit1->setPageRect({100, 100, 4300, 6400});
    // No input while a print is under way, so that nothing can change the
    // text under the printer.
    platform::InputBlock blocked(*this);
    // The argument becomes the job's name at the print server, which the print queue test checks.
    // The input block lasts until this method returns.
    RichEdit1->print("print");
}
