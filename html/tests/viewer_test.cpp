// SPDX-License-Identifier: MIT
// The page viewer as a user reaches it: the main menu's three page
// hot-spots, the page in its file while the viewer runs, the ways back, and
// what happens when the page cannot be put into its file or read back.

#include "app/forms.h"
#include "app/main.h"
#include "content/Catalogue.h"
#include "content/tests/ProgramFolder.h"
#include "html/html.h"
#include "platform/base/Resources.h"
#include "platform/base/tests/TestSupport.h"
#include "platform/ui/Application.h"
#include "platform/ui/Dialogs.h"
#include "platform/web/HtmlView.h"

#include <QApplication>
#include <QScreen>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTimer>

#include <atomic>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/fanotify.h>
#include <sys/stat.h>
#include <unistd.h>

using platform::Application;
namespace fs = std::filesystem;

namespace {

content::TemporaryFolder& folder()
{
    return testsupport::programFolder();
}

fs::path pageFile(int k)
{
    return folder().pageFilePath(k);
}

std::string pageBytes(int k)
{
    const auto bytes = platform::programModule().bytes(content::pageName(k), content::pageType);
    return std::string(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

// What the folder holds beside the lock of this running copy.
std::vector<std::string> filesLeft()
{
    std::vector<std::string> names;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(folder().path(), error))
        if (entry.path().filename() != "lock")
            names.push_back(entry.path().filename().string());
    return names;
}

// A click of the mouse in the middle of a hot-spot.
void click(QWidget* spot)
{
    QTest::mouseClick(spot, Qt::LeftButton, {}, spot->rect().center());
}

// The offscreen platform sends no activation to a window shown again; a
// window manager would.
void activate(QWidget* window)
{
    QApplication::setActiveWindow(nullptr);
    QApplication::setActiveWindow(window);
    QVERIFY(QTest::qWaitForWindowActive(window));
}

// How a click on a main-menu hot-spot went.
enum class Run {
    NotOpened, // the viewer did not run
    Closed,    // it ran, and what was done inside closed it
    LeftOpen,  // it ran, and was still running afterwards
};

// Clicks a main-menu hot-spot and, while the viewer it opens runs modally,
// does `inside`, which is to close it. A viewer left running is closed,
// so that a failed check does not hold up the test.
Run runViewer(QWidget* menuSpot, const std::function<void()>& inside = {})
{
    Run run = Run::NotOpened;
    QTimer opened;
    QTimer afterwards;
    for (QTimer* timer : {&opened, &afterwards})
        timer->setSingleShot(true);
    QObject::connect(&opened, &QTimer::timeout, [&] {
        if (!htmlf->runsModally())
            return;
        run = Run::Closed;
        if (inside)
            inside();
        afterwards.start(0);
    });
    // Not before the next turn of the loop: a close from inside has ended
    // the run by then.
    QObject::connect(&afterwards, &QTimer::timeout, [&] {
        if (!htmlf->runsModally())
            return;
        run = Run::LeftOpen;
        htmlf->close();
    });
    opened.start(0);
    click(menuSpot);
    return run;
}

// The menu as it is when no page is shown: shown and enabled.
bool backAtTheMenu()
{
    return !htmlf->isShown() && !htmlf->runsModally() && mainf->isShown() && mainf->isEnabled();
}

// The kernel refuses every open of the named file in the watched folder
// once the file holds anything, as it refuses a file that can no longer be
// read: the page's own creation, empty, goes through, the view's read of it
// does not. Watching needs the right to (root): watching() says whether it
// was given; refused() counts the opens refused.
class ReadRefusal {
public:
    ReadRefusal(const fs::path& watched, std::string name) : name_(std::move(name))
    {
        fan_ = ::fanotify_init(FAN_CLASS_CONTENT | FAN_CLOEXEC, O_RDONLY | O_LARGEFILE);
        stop_ = ::eventfd(0, EFD_CLOEXEC);
        if (fan_ < 0 || stop_ < 0
            || ::fanotify_mark(fan_, FAN_MARK_ADD, FAN_OPEN_PERM | FAN_EVENT_ON_CHILD, AT_FDCWD, watched.c_str()) != 0)
            return;
        watching_ = true;
        thread_ = std::thread([this] { answer(); });
    }
    ~ReadRefusal()
    {
        if (thread_.joinable()) {
            const std::uint64_t one = 1;
            [[maybe_unused]] const auto n = ::write(stop_, &one, sizeof one);
            thread_.join();
        }
        if (fan_ >= 0)
            ::close(fan_);
        if (stop_ >= 0)
            ::close(stop_);
    }
    ReadRefusal(const ReadRefusal&) = delete;
    ReadRefusal& operator=(const ReadRefusal&) = delete;

    bool watching() const { return watching_; }
    int refused() const { return refused_; }

private:
    void answer()
    {
        pollfd waits[2] = {{fan_, POLLIN, 0}, {stop_, POLLIN, 0}};
        while (::poll(waits, 2, -1) >= 0 && !(waits[1].revents & POLLIN)) {
            alignas(fanotify_event_metadata) char buffer[4096];
            const ssize_t length = ::read(fan_, buffer, sizeof buffer);
            if (length <= 0)
                continue;
            auto* event = reinterpret_cast<fanotify_event_metadata*>(buffer);
            for (ssize_t left = length; FAN_EVENT_OK(event, left); event = FAN_EVENT_NEXT(event, left)) {
                if (event->fd < 0)
                    continue;
                fanotify_response response{event->fd, FAN_ALLOW};
                if (holdsSomething(event->fd)) {
                    response.response = FAN_DENY;
                    ++refused_;
                }
                [[maybe_unused]] const auto n = ::write(fan_, &response, sizeof response);
                ::close(event->fd);
            }
        }
    }

    bool holdsSomething(int fd) const
    {
        struct stat info {};
        char path[4096];
        const std::string link = "/proc/self/fd/" + std::to_string(fd);
        const ssize_t length = ::readlink(link.c_str(), path, sizeof path - 1);
        if (length <= 0 || ::fstat(fd, &info) != 0)
            return false;
        return fs::path(std::string(path, std::size_t(length))).filename() == name_ && info.st_size > 0;
    }

    std::string name_;
    int fan_ = -1;
    int stop_ = -1;
    bool watching_ = false;
    std::atomic<int> refused_ = 0;
    std::thread thread_;
};

// The program's module without one of its pages.
class ModuleWithout {
public:
    explicit ModuleWithout(int k)
    {
        for (const platform::ResourceEntry& entry : platform::programModule().entries())
            if (platform::programModule().lookup(content::pageName(k), content::pageType) != &entry)
                entries_.push_back(entry);
    }
    platform::ResourceModule module() const { return platform::ResourceModule(entries_); }

private:
    std::vector<platform::ResourceEntry> entries_;
};

} // namespace

class Viewer : public QObject {
    Q_OBJECT

    testsupport::ScratchDir scratch_;

    // Each page as the view shows it alone, from the page's own bytes.
    QString shownAlone(int k)
    {
        const fs::path file = scratch_.path() / ("alone" + std::to_string(k) + ".htm");
        testsupport::writeFile(file, pageBytes(k));
        web::HtmlView view;
        view.navigate(file.string());
        return view.toPlainText();
    }

private slots:
    void init() { folder().create(); }

    void cleanup()
    {
        ::chmod(folder().path().c_str(), 0700);
        QVERIFY(backAtTheMenu());
        QCOMPARE(filesLeft(), std::vector<std::string>());
    }

    // Must stay first: the first showing is the one that places the window.
    void firstShowingIsCentredAt800x600AndBackWorks()
    {
        platform::DialogCapture boxes;
        QPoint place;
        QCOMPARE(runViewer(mainf->Label6, [&] {
            QCOMPARE(htmlf->size(), QSize(800, 600));
            QCOMPARE(htmlf->geometry().center(), htmlf->screen()->geometry().center());
            place = htmlf->pos();
            click(htmlf->Label3);
        }), Run::Closed);
        QVERIFY(backAtTheMenu());

        // Made small again while hidden: the next showing enlarges it in place.
        htmlf->setClientSize(792, 566);
        QCOMPARE(runViewer(mainf->Label7, [&] {
            QCOMPARE(htmlf->size(), QSize(800, 600));
            QCOMPARE(htmlf->pos(), place);
            click(htmlf->Label3);
        }), Run::Closed);
        QVERIFY(boxes.shown().empty());
    }

    // Each hot-spot shows its own page in Arabic, right to left, the view
    // focused with its scroll bar on the left, over the disabled menu, the
    // page's file in place; closing or going back returns to the menu.
    void eachHotSpotShowsItsPage_data()
    {
        QTest::addColumn<QString>("menuSpot");
        QTest::addColumn<int>("page");
        QTest::addColumn<QString>("closedBy");
        QTest::newRow("about the author, back") << "Label6" << 1 << "Label3";
        QTest::newRow("about the publisher, close icon") << "Label7" << 2 << "Label1";
        QTest::newRow("the author's writings, back") << "Label8" << 3 << "Label3";
    }

    void eachHotSpotShowsItsPage()
    {
        QFETCH(QString, menuSpot);
        QFETCH(int, page);
        QFETCH(QString, closedBy);
        const QString alone = shownAlone(page);
        platform::DialogCapture boxes;
        QCOMPARE(runViewer(mainf->findChild<QWidget*>(menuSpot), [&] {
            QVERIFY(!mainf->isEnabled());
            QCOMPARE(filesLeft(), std::vector<std::string>{content::pageFileName(page)});
            QVERIFY(testsupport::readFile(pageFile(page)) == pageBytes(page));

            web::HtmlView* view = htmlf->WebBrowser1;
            QCOMPARE(view->toPlainText(), alone);
            QVERIFY(alone.contains(QRegularExpression(QStringLiteral("[\\x{0621}-\\x{064A}]{3,}"))));
            QTextBlock first = view->document()->begin();
            while (first.isValid() && first.text().trimmed().isEmpty())
                first = first.next();
            QVERIFY(first.isValid());
            QCOMPARE(first.textDirection(), Qt::RightToLeft);
            QCOMPARE(view->verticalScrollBar()->isVisible(), true);
            QVERIFY(view->verticalScrollBar()->geometry().right() < view->viewport()->geometry().left());

            activate(htmlf);
            QCOMPARE(htmlf->focusWidget(), view);
            click(htmlf->findChild<QWidget*>(closedBy));
        }), Run::Closed);
        QVERIFY(backAtTheMenu());
        QVERIFY(!fs::exists(pageFile(page)));
        QVERIFY(boxes.shown().empty());
    }

    // A page file left from before is replaced by the page and goes when
    // the viewer closes; the folder may be there or not.
    void oldFileIsReplacedThenDeleted_data()
    {
        QTest::addColumn<bool>("folderThere");
        QTest::newRow("folder there") << true;
        QTest::newRow("folder missing") << false;
    }

    void oldFileIsReplacedThenDeleted()
    {
        QFETCH(bool, folderThere);
        if (folderThere)
            testsupport::writeFile(pageFile(2), "old");
        else
            fs::remove_all(folder().path());
        platform::DialogCapture boxes;
        QCOMPARE(runViewer(mainf->Label7, [&] {
            QVERIFY(testsupport::readFile(pageFile(2)) == pageBytes(2));
            QVERIFY(!htmlf->WebBrowser1->toPlainText().contains("old"));
            click(htmlf->Label1);
        }), Run::Closed);
        QVERIFY(!fs::exists(pageFile(2)));
        QVERIFY(boxes.shown().empty());
    }

    // A folder that cannot be made: a file stands in its place. The viewer
    // does not open; once the folder can be made, the next click shows the
    // page.
    void folderThatCannotBeMadeStopsTheAction()
    {
        fs::remove_all(folder().path());
        testsupport::writeFile(folder().path(), "not a folder");
        {
            platform::DialogCapture boxes;
            QCOMPARE(runViewer(mainf->Label7), Run::NotOpened);
            QCOMPARE(boxes.shown().size(), std::size_t(1));
            QCOMPARE(boxes.shown()[0].icon, QMessageBox::Critical);
            QCOMPARE(boxes.shown()[0].text.toStdString(), "Cannot create file " + pageFile(2).string() + ".");
        }
        QVERIFY(backAtTheMenu());
        QVERIFY(!fs::is_directory(folder().path()));

        fs::remove(folder().path());
        QCOMPARE(runViewer(mainf->Label7, [] { click(htmlf->Label3); }), Run::Closed);
    }

    // A page the program does not carry stops the action before the viewer
    // opens, and the file of that name stays as it was.
    void missingPageStopsTheAction()
    {
        const ModuleWithout without(2);
        const platform::ResourceModule module = without.module();
        Thtmlf viewer(module, folder());
        testsupport::writeFile(pageFile(2), "old");
        Thtmlf* const programs = std::exchange(htmlf, &viewer);
        {
            platform::DialogCapture boxes;
            const Run run = runViewer(mainf->Label7);
            htmlf = programs;
            QCOMPARE(run, Run::NotOpened);
            QCOMPARE(boxes.shown().size(), std::size_t(1));
            QCOMPARE(boxes.shown()[0].text, QStringLiteral("Resource first2 not found."));
        }
        QCOMPARE(testsupport::readFile(pageFile(2)), std::string("old"));
        fs::remove(pageFile(2));
    }

    // A page that is in its file but cannot be read back stops the action
    // too: the viewer does not open, and the file stays.
    void unreadablePageStopsTheActionAndStays()
    {
        int refused = 0;
        {
            ReadRefusal refusal(folder().path(), content::pageFileName(3));
            if (!refusal.watching())
                QSKIP("watching the file system's opens needs root");
            platform::DialogCapture boxes;
            QCOMPARE(runViewer(mainf->Label8), Run::NotOpened);
            refused = refusal.refused();
            QCOMPARE(boxes.shown().size(), std::size_t(1));
            QCOMPARE(boxes.shown()[0].text.toStdString(), "Cannot open file " + pageFile(3).string() + ".");
        }
        QCOMPARE(refused, 1);
        QVERIFY(backAtTheMenu());
        QVERIFY(testsupport::readFile(pageFile(3)) == pageBytes(3));

        // The next showing replaces it and deletes it again.
        QCOMPARE(runViewer(mainf->Label8, [] { click(htmlf->Label1); }), Run::Closed);
    }

    // The file cannot be deleted when the viewer closes (the folder has
    // been opened to others meanwhile): nothing is said, the file stays,
    // and the next showing of the page, in a sound folder, deletes it.
    void failedDeletionIsSilent()
    {
        platform::DialogCapture boxes;
        QCOMPARE(runViewer(mainf->Label7, [] {
            QCOMPARE(::chmod(folder().path().c_str(), 0755), 0);
            click(htmlf->Label3);
        }), Run::Closed);
        QVERIFY(backAtTheMenu());
        QVERIFY(boxes.shown().empty());
        QVERIFY(fs::exists(pageFile(2)));

        QCOMPARE(::chmod(folder().path().c_str(), 0700), 0);
        QCOMPARE(runViewer(mainf->Label7, [] { click(htmlf->Label3); }), Run::Closed);
        QVERIFY(!fs::exists(pageFile(2)));
    }

    // The minimise icon minimises the whole program; restored, the viewer
    // still runs modally over the menu with its page file in place.
    void minimiseKeepsTheRunAndTheFile()
    {
        QCOMPARE(runViewer(mainf->Label6, [] {
            click(htmlf->Label2);
            QVERIFY(htmlf->isMinimized());
            QVERIFY(mainf->isMinimized());
            QVERIFY(htmlf->runsModally());
            QVERIFY(fs::exists(pageFile(1)));

            htmlf->showNormal();
            QVERIFY(!htmlf->isMinimized());
            QVERIFY(!mainf->isMinimized());
            QVERIFY(htmlf->runsModally());
            QVERIFY(!mainf->isEnabled());
            QVERIFY(fs::exists(pageFile(1)));
            click(htmlf->Label1);
        }), Run::Closed);
        QVERIFY(!fs::exists(pageFile(1)));
    }
};

int main(int argc, char** argv)
{
    // The pages' files go to a folder of this run's own.
    QTemporaryDir runtime;
    qputenv("XDG_RUNTIME_DIR", runtime.path().toUtf8());
    folder();
    Application app(argc, argv);
    createForms(app, platform::programModule(), folder());
    mainf->show();
    Viewer test;
    return QTest::qExec(&test, argc, argv);
}

#include "viewer_test.moc"
