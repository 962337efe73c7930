#include "book/book.h"

#include "content/Catalogue.h"
#include "content/Extraction.h"
#include "content/TemporaryFolder.h"
#include "platform/base/Resources.h"
#include "platform/keyboard/KeyboardLayout.h"
#include "platform/ui/Application.h"
#include "platform/ui/Dialogs.h"
#include "search/search.h"

#include <string>

Tbookf* bookf = nullptr;

namespace {

constexpr int viewColour = 15532031;
constexpr char noMatch[] = "ليس هناك نتائج للبحث";

std::u16string toUtf16(const std::string& utf8)
{
    const QString text = QString::fromUtf8(utf8);
    return std::u16string(reinterpret_cast<const char16_t*>(text.utf16()), static_cast<std::size_t>(text.size()));
}

} // namespace

Tbookf::Tbookf()
    : ListBox1(new platform::ListBox(this, QRect(44, 57, 713, 112)))
    , RichEdit1(new richtext::RichView(this))
    , Edit1(new platform::Edit(this, QRect(569, 194, 141, 25)))
    , Label4(new platform::HotSpot(this, QRect(720, 192, 73, 33), "ابحث"))
    , Label1(new platform::HotSpot(this, QRect(761, 4, 33, 28), "إغلاق"))
    , Label2(new platform::HotSpot(this, QRect(727, 4, 33, 28), "تصغير"))
    , PopupMenu1(new platform::PopupMenu(RichEdit1))
    , Label3(new platform::HotSpot(this, QRect(710, 565, 65, 28), "عودة"))
    , Label5(new platform::HotSpot(this, QRect(32, 555, 80, 28), "طباعة"))
{
    setClientSize(792, 578);
    setStayOnTop(true);
    setKeyPreview(true);
    setPicture(platform::programModule().bytes("tbookf", "jpeg"));

    ListBox1->setColor(viewColour);
    ListBox1->setItemHeight(13);
    for (const auto title : content::chapterTitles())
        ListBox1->add(title);
    ListBox1->onClick = [this] { ListBox1Click(); };

    RichEdit1->setGeometry(45, 243, 711, 308);
    Edit1->setColor(viewColour);

    setTabOrder(ListBox1, RichEdit1);
    setTabOrder(RichEdit1, Edit1);

    Label4->onClick = [this] { Button2Click(); };
    Label1->onClick = [this] { Label1Click(); };
    Label2->onClick = [this] { Label2Click(); };
    Label3->onClick = [this] { Label1Click(); };
    Label5->onClick = [this] { Label5Click(); };
    PopupMenu1->addItem("نسخ", [this] { N1Click(); });

    onCreate = [this] { FormCreate(); };
    onShow = [this] { FormShow(); };
    onKeyDown = [this](int key, Qt::KeyboardModifiers modifiers) { FormKeyDown(key, modifiers); };
}

void Tbookf::FormCreate()
{
    platform::KeyboardLayout::activate(platform::KeyboardLayout::arabic);
}

void Tbookf::FormShow()
{
    setClientSize(800, 600);
    Edit1->setText("");
    ListBox1->setItemIndex(searchf->found_chapter - 1);
    RichEdit1->setFocus();
    RichEdit1->setSelLength(searchf->found_len);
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
    content::createFolder();
    const int n = ListBox1->itemIndex() + 1;
    content::ExtractChapter(n);
    RichEdit1->loadFromFile(content::temporaryFolder(), content::chapterFileName);
    RichEdit1->scrollCaret();
    content::deleteChapterFile();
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
    const int start = RichEdit1->selLength() == 0 ? 0 : RichEdit1->selStart() + RichEdit1->selLength();
    const int length = RichEdit1->textLength();
    const std::u16string query = toUtf16(Edit1->text());
    // An empty query finds nothing: a zero-length hit would never move on.
    const int p = query.empty() ? -1 : RichEdit1->findText(query, start, length - start);
    if (p == -1) {
        platform::showMessage(noMatch);
        return;
    }
    RichEdit1->setFocus();
    RichEdit1->setSelStart(p);
    RichEdit1->scrollCaret();
    RichEdit1->setSelLength(static_cast<int>(query.size()));
}

void Tbookf::N1Click()
{
    RichEdit1->copyToClipboard();
}

void Tbookf::Label5Click()
{
    RichEdit1->setPageRect({100, 100, 4300, 6400});
    // No input while a print is under way, so that nothing can change the
    // text under the printer.
    platform::InputBlock blocked(*this);
    RichEdit1->print("print");
}
