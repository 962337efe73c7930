// SPDX-License-Identifier: MIT
#pragma once

#include "content/Catalogue.h"
#include "content/LastOpenedHit.h"
#include "platform/richtext/RichView.h"
#include "platform/ui/BoxSwitch.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Form.h"
#include "platform/ui/HotSpot.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace content {
class TemporaryFolder;
}
namespace platform {
class ResourceModule;
}

// One search hit, in text positions of its chapter.
struct Tser_table {
    std::int32_t start = 0;
    std::int32_t len = 0;
    std::int32_t chapter = 0;
    std::string title; // the chapter's, UTF-8

    bool operator==(const Tser_table&) const = default;
};

// The hits of the search runs, element n for hit n of a run, counted from
// 1 (element 0 stays unused), so that list entry k opens element k + 1. A
// run writes elements 1 to its count, the table growing as it needs; the
// elements above stay as an earlier run left them.
extern std::vector<Tser_table> ser_results;

// The ten titles of the search run, chapter 1 first; empty until the first
// run.
extern std::array<std::string, content::chapterCount> chapter_titles;

// The search window. It carries the last opened hit, which the reader reads
// each time it is shown.
class Tsearchf : public platform::Form, public content::LastOpenedHit {
    Q_OBJECT
public:
    Tsearchf(const platform::ResourceModule& module, content::TemporaryFolder& folder);

    platform::Edit* Edit1;          // the query
    richtext::RichView* RichEdit1;  // never shown: the search run's view
    platform::ListBox* ListBox1;    // one line per hit
    platform::HotSpot* Label4;      // search button: runs the search
    platform::HotSpot* Label1;      // close icon: closes the window
    platform::HotSpot* Label2;      // minimise icon: minimises the application

    // Whether the run, and the reader's find, ignore the Arabic marks; off
    // at every start. The reader's box shares it.
    platform::Switch ignoreMarks;

    // The reader, in which a hit is opened: its window and its text view.
    void setReader(platform::Form& reader, richtext::RichView& view);

    void Button1Click();     // Label4: the search run
    void ListBox1DblClick(); // opens the selected hit in the reader
    void Label1Click();      // close
    void Label2Click();      // minimise
    void FormKeyDown(int key, Qt::KeyboardModifiers modifiers);

private:
    void RunSearch();

    const platform::ResourceModule& module_;
    content::TemporaryFolder& folder_;
    platform::BoxSwitch marksEntry_;
    platform::Form* reader_ = nullptr;
    richtext::RichView* readerView_ = nullptr;
};

extern Tsearchf* searchf;
