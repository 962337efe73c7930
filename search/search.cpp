// SPDX-License-Identifier: MIT
#include "search/search.h"

#include "content/Catalogue.h"
#include "content/Extraction.h"
#include "content/TemporaryFolder.h"
#include "layouts/Find.h"
#include "layouts/Search.h"
#include "layouts/Widgets.h"
#include "platform/base/Text.h"
#include "platform/ui/Accessible.h"
#include "platform/ui/Application.h"
#include "platform/ui/Dialogs.h"
#include "search/scan/BookScan.h"

#include <span>

Tsearchf* searchf = nullptr;
std::vector<Tser_table> ser_results(1);
std::array<std::string, content::chapterCount> chapter_titles;

namespace {

constexpr const layouts::Window& table = layouts::search;
constexpr char noResults[] = "ليس هناك نتائج للبحث";
constexpr char resultsName[] = "النتائج";
// Between the query and the chapter's title in a line of the list.
constexpr std::size_t gap = 21;

// Puts hit n in its place, growing the table only when n is past its end: with one element, n = 1
// resizes it to two. Growing may move the elements, so a reference into the table must not be kept
// across a call.
void record(int n, Tser_table hit)
{
    if (ser_results.size() <= std::size_t(n))
        ser_results.resize(std::size_t(n) + 1);
    ser_results[std::size_t(n)] = std::move(hit);
}

} // namespace

// Members are initialised in the order the class declares them, not the order written here.
// marksEntry_ uses Edit1 and ignoreMarks and so has to stay declared after both.
Tsearchf::Tsearchf(const platform::ResourceModule& module, content::TemporaryFolder& folder)
    : Edit1(layouts::placed(new platform::Edit(this, {}), layouts::spot(table, "Edit1")))
    , RichEdit1(layouts::placed(new richtext::RichView(this, {content::chapterPlainTextCodePage}),
                                layouts::spot(table, "RichEdit1")))
    , ListBox1(layouts::placed(new platform::ListBox(this, {}), layouts::spot(table, "ListBox1")))
    , Label4(layouts::hotSpot(this, layouts::spot(table, "Label4")))
    , Label1(layouts::hotSpot(this, layouts::spot(table, "Label1")))
    , Label2(layouts::hotSpot(this, layouts::spot(table, "Label2")))
    , module_(module)
    , folder_(folder)
    , marksEntry_(*Edit1, ignoreMarks, layouts::switchTexts(layouts::ignoreMarks))
{
    layouts::setUp(*this, table, module);
    setStayOnTop(true);
    setKeyPreview(true);

    // The scan needs this view only as a place to load chapters, so it is kept out of sight and
    // out of the focus order.
    RichEdit1->setVisible(false);
    RichEdit1->setFocusPolicy(Qt::NoFocus);
    ListBox1->setItemHeight(13);
    // The hot-spots follow, in the order they are made.
    setTabOrder(Edit1, ListBox1);

    const std::string_view heading = layouts::spot(table, "QueryHeading").caption;
    platform::setWindowSpokenName(*this, heading);
    platform::setSpokenName(*Edit1, heading);
    platform::setSpokenName(*ListBox1, resultsName);
    platform::setSpokenDescription(*ListBox1, layouts::resultsHint);
    ListBox1->setPositionWords(layouts::positionWords);

    Label4->onClick = [this] { Button1Click(); };
    Label1->onClick = [this] { Label1Click(); };
    Label2->onClick = [this] { Label2Click(); };
    ListBox1->onDblClick = [this] { ListBox1DblClick(); };
    onKeyDown = [this](int key, Qt::KeyboardModifiers modifiers) { FormKeyDown(key, modifiers); };
}

// Has to be called before a hit is opened, since ListBox1DblClick uses both pointers without a
// check. They are not owned: the reader must outlive their use.
void Tsearchf::setReader(platform::Form& reader, richtext::RichView& view)
{
    reader_ = &reader;
    readerView_ = &view;
}

void Tsearchf::Button1Click()
{
    RunSearch();
}

void Tsearchf::FormKeyDown(int key, Qt::KeyboardModifiers)
{
    if (platform::isEnterKey(key))
        RunSearch();
}

void Tsearchf::RunSearch()
{
    const std::string query = Edit1->text();
    const auto titles = content::chapterTitles(module_);
    // Filled before the scan because the callback below takes its titles from here.
    for (std::size_t i = 0; i < chapter_titles.size(); ++i)
        chapter_titles[i] = std::string(titles[i]);
    ListBox1->clear();

    // A failing chapter ends the run with what was listed and recorded
    // before it: each chapter's hits go in as soon as it is scanned.
    int count = 0;
    std::vector<std::string> lines;
    // Read once, so that the whole run uses one mode.
    const auto mode = ignoreMarks.isOn() ? platform::MatchMode::folded : platform::MatchMode::exact;
    search::scanBook(
        module_, folder_, *RichEdit1, platform::utf16(query),
        [&](int n, std::span<const search::Hit> hits) {
            const std::string& title = chapter_titles[std::size_t(n - 1)];
            for (const search::Hit& hit : hits)
                record(++count, {hit.start, hit.len, n, title});
            // The hits of a chapter all get the same line; a chapter without hits gives an empty
            // list.
            lines.assign(hits.size(), query + std::string(gap, ' ') + title);
            ListBox1->addLines(lines);
        },
        mode);
    // Not reached when scanBook throws, so a failed run doesn't claim that there were no results.
    // An empty query does end here.
    if (count == 0)
        platform::showMessage(noResults);
}

void Tsearchf::ListBox1DblClick()
{
    const int k = ListBox1->itemIndex();
    // No line selected, an empty list included: nothing to open.
    if (k < 0)
        return;
    const Tser_table hit = ser_results[std::size_t(k + 1)];
    content::ExtractChapter(hit.chapter, module_, folder_);
    readerView_->loadFromFile(folder_.folder(), content::chapterFileName);
    // Set only after the chapter is loaded, so an exception above leaves the last opened hit as it
    // was, and before show(), because the reader reads these values when it is shown.
    found_start = hit.start;
    found_len = hit.len;
    found_chapter = hit.chapter;
    readerView_->setSelStart(found_start);
    reader_->show();
}

void Tsearchf::Label1Click()
{
    close();
}

void Tsearchf::Label2Click()
{
    platform::Application::instance()->minimize();
}
