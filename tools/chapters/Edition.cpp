// SPDX-License-Identifier: MIT
#include "tools/chapters/Edition.h"

#include "platform/base/Failure.h"
#include "platform/base/Files.h"
#include "platform/web/PageSource.h"
#include "tools/chapters/ChapterWriter.h"
#include "tools/chapters/Deflate.h"
#include "tools/chapters/Pages.h"
#include "tools/chapters/SampleChapters.h"
#include "tools/chapters/Sources.h"
#include "tools/chapters/Titles.h"

#include <cstdio>

#include <fstream>
#include <string>
#include <system_error>

namespace edition {
namespace {

namespace fs = std::filesystem;

void writeFile(const fs::path& path, std::string_view bytes)
{
    // The view's length is passed on with its pointer, so zero bytes inside a deflated chapter do
    // not cut the file short.
    platform::writeFileReplacing(path, {reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size()});
}

void makeFolder(const fs::path& path)
{
    std::error_code error;
    fs::create_directories(path, error);
    // An existing folder makes create_directories return false without an error, so its return
    // value is ignored; the error code and the directory test decide.
    if (error || !fs::is_directory(path))
        throw platform::Failure::format("Cannot create folder %s", path.string());
}

class Output {
public:
    explicit Output(const fs::path& out) : out_(out)
    {
        makeFolder(out_);
        makeFolder(out_ / "inflated");
    }

    // Stores the same RTF twice: deflated under RTF.TRIALn and plain under inflated/trialn.rtf, so
    // the two files of a chapter must be written from one string.
    void chapter(int n, const std::string& rtf) const
    {
        writeFile(out_ / ("RTF.TRIAL" + std::to_string(n)), deflateChapter(rtf));
        writeFile(out_ / "inflated" / ("trial" + std::to_string(n) + ".rtf"), rtf);
    }

    void page(int k, const std::string& html) const { writeFile(out_ / ("HTM.FIRST" + std::to_string(k)), html); }

    // Empty when the book has none: the program then shows its own.
    void titles(const std::string& blob) const { writeFile(out_ / "TXT.TITLES", blob); }

private:
    fs::path out_;
};

// A publisher's file, read whole; a missing or unreadable one is named.
std::string readBookFile(const fs::path& path)
{
    std::error_code error;
    // The error-code form gives false both for a missing path and for one whose status cannot be
    // read, so either ends in the Failure that names the file. A folder of that name is refused
    // too.
    if (!fs::is_regular_file(path, error))
        throw platform::Failure::format("Missing file %s", path.string());
    return readFile(path);
}

// The viewer shows a page nested deeper than it can lay out in time with
// the deep part flattened; the publisher should know.
void warnOfFlattening(const fs::path& path, const std::string& page)
{
    int flattened = 0;
    // Called for its count alone; the HTML it returns is dropped, and the page is later written as
    // the publisher supplied it.
    web::pageHtml(page, &flattened);
    if (flattened > 0)
        std::fprintf(stderr,
                     "kitab-chapters: warning: %s: %d tables, lists or blocks nested too deep or too many "
                     "are shown flattened\n",
                     path.string().c_str(), flattened);
}

void buildFromBook(const fs::path& book, const Output& out)
{
    // Everything is checked before anything is written, so a bad folder
    // leaves the previous edition as it was.
    std::string chapters[10];
    std::string pages[3];
    for (int n = 1; n <= 10; ++n) {
        const fs::path path = book / ("trial" + std::to_string(n) + ".rtf");
        chapters[n - 1] = readBookFile(path);
        // Tests the opening bytes and nothing further. An empty file fails here as well.
        if (!chapters[n - 1].starts_with("{\\rtf"))
            throw platform::Failure::format("Not an RTF document: %s", path.string());
    }
    for (int k = 1; k <= 3; ++k) {
        const fs::path path = book / ("first" + std::to_string(k) + ".htm");
        pages[k - 1] = readBookFile(path);
        if (pages[k - 1].empty())
            throw platform::Failure::format("An empty page: %s", path.string());
        warnOfFlattening(path, pages[k - 1]);
    }
    std::string titles;
    const fs::path titlesFile = book / "titles.txt";
    // symlink_status does not follow a link, so a titles.txt that links to nothing counts as
    // present and is reported by readBookFile instead of passing for a book without titles.
    if (std::error_code error; fs::exists(fs::symlink_status(titlesFile, error)))
        titles = titlesBlob(readBookFile(titlesFile), titlesFile);
    for (int n = 1; n <= 10; ++n)
        out.chapter(n, chapters[n - 1]);
    for (int k = 1; k <= 3; ++k)
        out.page(k, pages[k - 1]);
    // Written even when empty, so that titles left in the folder by an earlier edition do not stay
    // beside the new chapters.
    out.titles(titles);
}

void buildSample(const fs::path& resources, const Output& out)
{
    const Sources sources = Sources::load(resources);
    // makeSampleChapter starts a new generator from the plan's seed, so one chapter's random
    // choices do not shift the next one's.
    for (const ChapterPlan& plan : samplePlans())
        out.chapter(plan.number, writeChapterRtf(makeSampleChapter(plan, sources), plan, sources));
    for (int k = 1; k <= 3; ++k)
        out.page(k, buildSamplePage(k, resources));
    out.titles({});
}

} // namespace

void buildEdition(const EditionPaths& paths)
{
    // Creates the folders before the book is checked: a rejected book can leave new empty folders
    // behind, but no changed files.
    const Output out(paths.out);
    if (paths.book)
        buildFromBook(*paths.book, out);
    else
        buildSample(paths.resources, out);
}

} // namespace edition
