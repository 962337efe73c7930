// SPDX-License-Identifier: MIT
// The way from the title picture through the main menu to the end, as a
// table of scenarios. Each scenario runs the real program start-up in a child
// process (the exit code is part of what is checked); inside it, a script of
// steps runs from whichever message loop is running, like the user's clicks
// and the timers would, and prints one line per check.

#include "app/forms.h"
#include "app/main.h"
#include "app/splash.h"
#include "book/book.h"
#include "content/Extraction.h"
#include "content/tests/ProgramFolder.h"
#include "platform/base/Resources.h"
#include "platform/ui/Application.h"
#include "platform/ui/Dialogs.h"
#include "search/search.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDirIterator>
#include <QIcon>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

using platform::Application;

namespace {

// ---- inside the child ------------------------------------------------------

std::string windowState(platform::Form* form)
{
    // The words come in a fixed order because callers compare whole strings. The menu behind the
    // reader gives "shown disabled modal": its own modal run goes on while the reader's run keeps
    // it disabled.
    if (!form->isShown())
        return "hidden";
    std::string s = "shown";
    if (!form->isEnabled())
        s += " disabled";
    if (form->runsModally())
        s += " modal";
    return s;
}

// One line with the state of the shell: the three windows, the closing
// flag and the running timers.
std::string shellState()
{
    // Timer names follow in the order splash1, splash2, menu1, each with a leading space, so with
    // none running the line ends in "timers". Expected texts must match to the character. The
    // search window is not part of the line; its scenario asks windowState directly.
    std::string s = "splash " + windowState(splashf) + "; menu " + windowState(mainf) + "; reader "
        + windowState(bookf) + "; closing " + (splashf->closing ? "true" : "false") + "; timers";
    if (splashf->Timer1->enabled())
        s += " splash1";
    if (splashf->Timer2->enabled())
        s += " splash2";
    if (mainf->Timer1->enabled())
        s += " menu1";
    return s;
}

void say(const std::string& line)
{
    std::printf("%s\n", line.c_str());
    // The parent reads stdout through a pipe, where it is normally buffered in blocks. Flushing
    // each line hands over what was checked so far even if the process then ends abruptly.
    std::fflush(stdout);
}

// The prefixes are the protocol with the parent: it counts lines that start with "ok " and fails
// on "FAIL" anywhere in the output, so a check's name must not contain that word.
void expectState(const std::string& name, const std::string& expected)
{
    const std::string actual = shellState();
    say(actual == expected ? "ok " + name : "FAIL " + name + ": got [" + actual + "] want [" + expected + "]");
}

void expectTrue(const std::string& name, bool condition)
{
    say(condition ? "ok " + name : "FAIL " + name);
}

// A timer's tick, delivered from the running loop as the platform would.
void fire(platform::Timer* timer)
{
    // A disabled timer is left alone, as it could not tick in the real program. The call does not
    // stop the timer either, so whether its name is still in the next state depends on the handler
    // alone.
    if (timer->enabled() && timer->onTimer)
        timer->onTimer();
}

// Delivered to the control under the point, as the mouse would.
void click(QWidget* window, QPoint at = {})
{
    // A null point is (0, 0), so the default and an explicit top left corner both mean the centre.
    // The point is in the window's coordinates; mapFrom turns it into the child's. A hot-spot
    // passed as the window has no child there and gets the click itself.
    if (at.isNull())
        at = window->rect().center();
    QWidget* target = window->childAt(at);
    if (!target)
        target = window;
    QTest::mouseClick(target, Qt::LeftButton, {}, target->mapFrom(window, at));
}

// A click on list entry k of the search results, then a double-click.
void openEntry(int k)
{
    auto* list = searchf->ListBox1;
    // visualRect is relative to the visible part of the list, so an entry far down, such as 700,
    // has to be scrolled into view before its centre is a point that can be clicked.
    list->scrollTo(list->entry(k));
    const QPoint at = list->visualRect(list->entry(k)).center();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
}

void closeRequest(QWidget* window)
{
    QCloseEvent event;
    QCoreApplication::sendEvent(window, &event);
}

// Steps are written as {delay, action}, which leaves waits false. Set it when the action must be
// finished before the next step may run, as when a local DialogCapture has to see the box.
struct Step {
    int delay; // ms after the previous step was started
    std::function<void()> action;
    // A step that shows a box waits for it; the script goes on afterwards.
    bool waits = false;
};

// Schedules the next step before running this one, so that a step that opens
// a modal run still lets the script go on inside it.
void runSteps(std::shared_ptr<std::vector<Step>> steps, std::size_t i)
{
    // Nothing ends the program when the script runs out. The last step has to do so, by a
    // terminating timer, click, close request or signal, or the parent gives up after 30 seconds.
    if (i >= steps->size())
        return;
    QTimer::singleShot((*steps)[i].delay, Application::instance(), [steps, i] {
        const bool waits = (*steps)[i].waits;
        // A click on the menu's Label4 returns only when the reader closes. With the next step
        // already queued, the reader's modal loop delivers it, and that step can check the reader
        // and close it. The shared pointer keeps the steps alive across these nested loops.
        if (!waits)
            runSteps(steps, i + 1);
        Application::handle((*steps)[i].action);
        if (waits)
            runSteps(steps, i + 1);
    });
}

// The main menu's on-close hook starts the farewell; the parent counts it.
void noteFormClose()
{
    // Runs after createForms, because the menu's constructor sets the hook that is wrapped here.
    // The wrapper keeps a copy of the old handler, so it calls that one and not itself.
    auto original = mainf->onClose;
    mainf->onClose = [original](platform::CloseAction& action) {
        say("FormClose");
        original(action);
    };
}

const std::string title = "splash shown; menu hidden; reader hidden; closing false; timers splash1";
// The title's timer is still on here, because its handler only starts the menu's timer and runs
// the menu. The menu's first tick is what stops both and hides the title, which gives the next
// state.
const std::string menuOpening = "splash shown disabled; menu shown modal; reader hidden; closing false; timers splash1 menu1";
const std::string menu = "splash hidden; menu shown modal; reader hidden; closing false; timers";
// The click path: Image1Click stops the title's timer and does not start the menu's, so no timer
// runs and the title stays visible, disabled by the menu's modal run.
const std::string menuOverTitle = "splash shown disabled; menu shown modal; reader hidden; closing false; timers";

std::map<std::string, std::vector<Step>> scenarios()
{
    std::map<std::string, std::vector<Step>> s;

    // In the farewell splash1 is on again: the title was hidden, so showing it ran FormShow, which
    // restarts that timer. FormClose then set closing to true and started splash2.
    s["timed path, exit hot-spot"] = {
        {0, [] {
             expectState("title", title);
             expectTrue("the windows' icon is the 48 x 48 picture", qApp->windowIcon().availableSizes().contains(QSize(48, 48)));
         }},
        {0, [] { fire(splashf->Timer1); }},
        {0, [] { expectState("menu opening", menuOpening); }},
        {0, [] { fire(mainf->Timer1); }},
        {0, [] { expectState("menu", menu); }},
        {0, [] { click(mainf->Label9); }},
        {0, [] { expectState("farewell", "splash shown; menu hidden; reader hidden; closing true; timers splash1 splash2"); }},
        {0, [] { fire(splashf->Timer2); }},
    };

    // The title was never hidden here, so show() in FormClose does not run FormShow and splash1
    // stays off. The last click finds closing true and ends the program without waiting for
    // splash2.
    s["click path, bottom exit, click ends farewell"] = {
        {0, [] { click(splashf); }},
        {0, [] { expectState("menu over title", menuOverTitle); }},
        {0, [] { click(splashf); }}, // disabled behind the menu: nothing happens
        {0, [] { expectState("click on the title does nothing", menuOverTitle); }},
        {0, [] { click(mainf->Label11); }},
        {0, [] { expectState("farewell without FormShow", "splash shown; menu hidden; reader hidden; closing true; timers splash2"); }},
        {0, [] { click(splashf); }},
    };

    // Both points lie outside Image1, so the clicks reach no handler. Had one reacted, the menu
    // would be shown and splash1 stopped, and the state would no longer equal the title's.
    s["black strip of the title does not react"] = {
        {0, [] { click(splashf, QPoint(551, 100)); }},
        {0, [] { click(splashf, QPoint(100, 315)); }},
        {0, [] { expectState("still the title", title); }},
        {0, [] { closeRequest(splashf); }},
    };

    // There is no check inside the child. The parent's part is the test: exit code 0, no "ok "
    // line and no FormClose, since the menu never opened.
    s["close request to the title ends at once"] = {
        {0, [] { closeRequest(splashf); }},
    };

    // This way out does not pass through Label9Click, so it shows that FormClose by itself sets
    // closing and starts the farewell. The close request to the title then ends the program before
    // splash2 ticks.
    s["close request to the menu leads to the farewell"] = {
        {0, [] { fire(splashf->Timer1); }},
        {0, [] { fire(mainf->Timer1); }},
        {0, [] { closeRequest(mainf); }},
        {0, [] { expectState("farewell", "splash shown; menu hidden; reader hidden; closing true; timers splash1 splash2"); }},
        {0, [] { closeRequest(splashf); }},
    };

    // Closing the menu does not stop its timer. Its late tick hides the title again and stops
    // splash1, but leaves splash2 alone, so the program still ends, with no window visible.
    s["menu closed before its 100 ms timer"] = {
        {0, [] { fire(splashf->Timer1); }},
        {0, [] { click(mainf->Label9); }},
        {0, [] { expectState("farewell, menu timer pending", "splash shown; menu hidden; reader hidden; closing true; timers splash1 splash2 menu1"); }},
        {0, [] { fire(mainf->Timer1); }},
        {0, [] { expectState("farewell, title hidden", "splash hidden; menu hidden; reader hidden; closing true; timers splash2"); }},
        {0, [] { fire(splashf->Timer2); }},
    };

    s["reader runs modally from the menu"] = {
        {0, [] { click(splashf); }},
        {0, [] { click(mainf->Label4); }},
        {0, [] {
             expectState("reader over menu", "splash shown disabled; menu shown disabled modal; reader shown modal; closing false; timers");
             expectTrue("reader 800 x 600", bookf->size() == QSize(800, 600));
             expectTrue("every window but the title stays on top",
                        !splashf->staysOnTop() && mainf->staysOnTop() && bookf->staysOnTop());
             expectTrue("menu and reader centred", mainf->geometry().center() == bookf->geometry().center());
         }},
        {0, [] { click(bookf->Label3); }},
        {0, [] { expectState("back to the menu", menuOverTitle); }},
        {0, [] { click(mainf->Label4); }},
        {0, [] { click(bookf->Label1); }},
        {0, [] { expectState("closed by its close hot-spot", menuOverTitle); }},
        {0, [] { click(mainf->Label9); }},
        {0, [] { fire(splashf->Timer2); }},
    };

    s["reader shown without being modal refuses the contents hot-spot"] = {
        {0, [] { click(splashf); }},
        {0, [] { bookf->show(); }}, // as opening a search hit leaves it
        {0, [] {
             // The capture must exist before the click and until the box is gone, so the step is
             // marked as waiting. Otherwise the next step could run in the box's own loop and
             // close the menu there.
             platform::DialogCapture boxes;
             click(mainf->Label4);
             expectTrue("one failure box", boxes.shown().size() == 1 && boxes.shown()[0].icon == QMessageBox::Critical);
             expectState("reader as it was", "splash shown disabled; menu shown modal; reader shown; closing false; timers");
         }, true},
        {0, [] { click(mainf->Label9); }},
        {0, [] { expectState("farewell with the reader still shown", "splash shown; menu hidden; reader shown; closing true; timers splash2"); }},
        {0, [] { fire(splashf->Timer2); }},
    };

    // The search window runs modally from the menu; an opened hit shows the
    // reader over it without being modal, and closing the reader goes back
    // to it. Closed while the reader is still shown, it leaves the reader
    // up, and the contents hot-spot fails until the reader is closed; the
    // reader opened from the menu then finds the last opened hit.
    s["search from the menu, a hit opened, the reader left shown"] = {
        {0, [] { click(splashf); }},
        {0, [] { click(mainf->Label5); }},
        {0, [] {
             expectTrue("search over the menu", windowState(searchf) == "shown modal" && windowState(mainf) == "shown disabled modal");
             searchf->Edit1->setText("الكتاب");
             click(searchf->Label4);
             expectTrue("every hit listed", searchf->ListBox1->count() == 1309);
         }},
        {0, [] { openEntry(700); }},
        {0, [] {
             expectTrue("the reader over the modal search window",
                        windowState(bookf) == "shown" && windowState(searchf) == "shown modal" && bookf->standsOver() == searchf);
             // The searched word has six letters, so a hit selected in full has length 6.
             // Comparing with found_start and found_len ties the reader's selection to what the
             // search window recorded.
             expectTrue("the hit selected", bookf->RichEdit1->selStart() == searchf->found_start
                            && bookf->RichEdit1->selLength() == searchf->found_len && searchf->found_len == 6);
         }},
        {0, [] { click(bookf->Label1); }},
        {0, [] { expectTrue("back to the search window", windowState(bookf) == "hidden" && windowState(searchf) == "shown modal"); }},
        {0, [] { openEntry(1300); }},
        {0, [] { closeRequest(searchf); }},
        {0, [] {
             expectTrue("the search window closed, the reader left shown",
                        windowState(searchf) == "hidden" && windowState(bookf) == "shown" && windowState(mainf) == "shown modal");
             platform::DialogCapture boxes;
             click(mainf->Label4);
             expectTrue("the contents hot-spot fails", boxes.shown().size() == 1 && boxes.shown()[0].icon == QMessageBox::Critical
                            && boxes.shown()[0].text == "Cannot make a visible window modal.");
             expectTrue("the reader as it was", windowState(bookf) == "shown" && bookf->RichEdit1->selStart() == searchf->found_start);
         }, true},
        {0, [] { click(bookf->Label1); }},
        {0, [] { click(mainf->Label4); }},
        {0, [] {
             // Chapters count from 1 and list entries from 0, so chapter 10 is entry 9.
             expectTrue("the reader from the menu finds the last opened hit",
                        windowState(bookf) == "shown modal" && searchf->found_chapter == 10
                            && bookf->ListBox1->itemIndex() == 9 && bookf->RichEdit1->selStart() == searchf->found_start
                            && bookf->RichEdit1->selLength() == 6);
         }},
        {0, [] { click(bookf->Label3); }},
        {0, [] { click(mainf->Label9); }},
        {0, [] { fire(splashf->Timer2); }},
    };

    s["minimise reaches every window"] = {
        {0, [] { click(splashf); }},
        {0, [] { click(mainf->Label10); }},
        {0, [] {
             expectTrue("menu minimised", mainf->isMinimized());
             expectTrue("title minimised", splashf->isMinimized());
             expectTrue("menu still modal", mainf->runsModally());
         }},
        {0, [] { closeRequest(mainf); }},
        {0, [] { fire(splashf->Timer2); }},
    };

    // The chapter file is left behind as a search run leaves it.
    for (const auto& [name, number] : {std::pair{"SIGTERM", SIGTERM}, {"SIGINT", SIGINT}, {"SIGHUP", SIGHUP}}) {
        // A structured binding cannot be captured by a lambda before C++20, hence the plain copy.
        // It is captured by value because the step runs long after this loop has ended.
        const int signal = number;
        s[std::string(name) + " in the menu ends without farewell"] = {
            {0, [] { fire(splashf->Timer1); }},
            {0,
             [] {
                 testsupport::programFolder().create();
                 content::ExtractChapter(10, platform::programModule(), testsupport::programFolder());
                 expectTrue("chapter file there",
                            std::filesystem::exists(testsupport::programFolder().chapterFilePath()));
             }},
            {0, [signal] { std::raise(signal); }},
        };
    }

    s["real time: 3000, 100 and 1500 ms"] = {
        {0, [] {
             // The clock and both times are shared pointers because the polling and quit handlers
             // use them after this step has returned. A time of -1 means that the event has not
             // been seen yet.
             auto clock = std::make_shared<QElapsedTimer>();
             clock->start();
             auto menuAt = std::make_shared<qint64>(-1);
             auto hiddenAt = std::make_shared<qint64>(-1);
             auto* poll = new QTimer(Application::instance());
             QObject::connect(poll, &QTimer::timeout, [=] {
                 if (*menuAt < 0 && mainf->isShown())
                     *menuAt = clock->elapsed();
                 // Setting hiddenAt makes this block run once, although polling goes on and the
                 // title is shown again in the farewell. With the menu seen at 3010 ms and the
                 // title hidden at 3110 ms, the second check gets 100.
                 if (*menuAt >= 0 && *hiddenAt < 0 && !splashf->isShown()) {
                     *hiddenAt = clock->elapsed();
                     say("menu after " + std::to_string(*menuAt) + " ms, title hidden after "
                         + std::to_string(*hiddenAt - *menuAt) + " ms");
                     // Lower bounds are the behaviour; upper bounds leave room for a
                     // loaded machine (sanitizers, parallel tests).
                     expectTrue("menu opens after 3000 ms", *menuAt >= 2950 && *menuAt < 4500);
                     expectTrue("title hidden 100 ms later", *hiddenAt - *menuAt >= 80 && *hiddenAt - *menuAt < 1500);
                     // Restarted before the menu closes, so that the quit handler reads only the
                     // length of the farewell.
                     clock->restart();
                     mainf->Label9Click();
                 }
             });
             QObject::connect(Application::instance(), &QCoreApplication::aboutToQuit, [=] {
                 say("ended " + std::to_string(clock->elapsed()) + " ms after the menu closed");
                 expectTrue("ends 1500 ms after the menu closed", clock->elapsed() >= 1450 && clock->elapsed() < 3500);
             });
             poll->start(10);
         }},
    };

    return s;
}

int runScenario(int argc, char** argv, const std::string& name)
{
    auto all = scenarios();
    auto found = all.find(name);
    if (found == all.end()) {
        say("FAIL no scenario " + name);
        // An unknown name gives a code of its own, apart from 0 for a normal end and 1 for a
        // failed start-up.
        return 3;
    }
    auto steps = std::make_shared<std::vector<Step>>(found->second);
    testsupport::programFolder().removeAtQuickExit(); // as the program unit does
    // The order matters: the steps and noteFormClose use the window pointers that createForms
    // sets. runSteps only queues the first step, which runs once a message loop does.
    return Application::main(argc, argv, [steps](Application& application) {
        createForms(application, platform::programModule(), testsupport::programFolder());
        noteFormClose();
        runSteps(steps, 0);
    });
}

} // namespace

// ---- the parent: one child per scenario -------------------------------------

class ShellScenarios : public QObject {
    Q_OBJECT

private slots:
    // The number of checks guards against a script that stops early: it would print no "FAIL",
    // only too few "ok " lines. The timed path has 5: the title, the icon, the menu opening, the
    // menu and the farewell.
    void scenario_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<int>("checks");
        QTest::addColumn<bool>("farewell");
        QTest::newRow("timed") << "timed path, exit hot-spot" << 0 << 5 << true;
        QTest::newRow("click") << "click path, bottom exit, click ends farewell" << 0 << 3 << true;
        QTest::newRow("black strip") << "black strip of the title does not react" << 0 << 1 << false;
        QTest::newRow("close title") << "close request to the title ends at once" << 0 << 0 << false;
        QTest::newRow("close menu") << "close request to the menu leads to the farewell" << 0 << 1 << true;
        QTest::newRow("early close") << "menu closed before its 100 ms timer" << 0 << 2 << true;
        QTest::newRow("reader") << "reader runs modally from the menu" << 0 << 6 << true;
        QTest::newRow("reader shown") << "reader shown without being modal refuses the contents hot-spot" << 0 << 3 << true;
        QTest::newRow("search") << "search from the menu, a hit opened, the reader left shown" << 0 << 9 << true;
        QTest::newRow("minimise") << "minimise reaches every window" << 0 << 3 << true;
        QTest::newRow("SIGTERM") << "SIGTERM in the menu ends without farewell" << 0 << 1 << false;
        QTest::newRow("SIGINT") << "SIGINT in the menu ends without farewell" << 0 << 1 << false;
        QTest::newRow("SIGHUP") << "SIGHUP in the menu ends without farewell" << 0 << 1 << false;
        QTest::newRow("real time") << "real time: 3000, 100 and 1500 ms" << 0 << 3 << true;
    }

    void scenario()
    {
        QFETCH(QString, name);
        QFETCH(int, exitCode);
        QFETCH(int, checks);
        QFETCH(bool, farewell);
        // Each run has a runtime folder of its own, to see what it leaves.
        QTemporaryDir runtime;
        // Starting from the system's environment keeps what the child needs to reach a display;
        // only the runtime folder is replaced.
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("XDG_RUNTIME_DIR", runtime.path());
        QProcess child;
        child.setProcessEnvironment(environment);
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        child.start(QCoreApplication::applicationFilePath(), {"--scenario", name});
        QVERIFY(child.waitForFinished(30000));
        const QString out = QString::fromUtf8(child.readAllStandardOutput());
        const QStringList lines = out.split('\n', Qt::SkipEmptyParts);
        for (const QString& line : lines)
            if (!line.startsWith("ok ") && !line.startsWith("FormClose"))
                qInfo().noquote() << line;
        QVERIFY2(!out.contains("FAIL"), qPrintable(out));
        QCOMPARE(lines.filter(QRegularExpression("^ok ")).size(), checks);
        // A process killed by a signal counts as CrashExit. The signal scenarios therefore pass
        // only if the program catches the signal and ends by itself with code 0.
        QCOMPARE(child.exitStatus(), QProcess::NormalExit);
        QCOMPARE(child.exitCode(), exitCode);
        QCOMPARE(out.count("FormClose"), farewell ? 1 : 0);
        QStringList left;
        for (QDirIterator it(runtime.path() + "/kitab", QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System,
                             QDirIterator::Subdirectories);
             it.hasNext();) {
            // The 7 skips "/kitab/": with the runtime folder "/tmp/x", the entry
            // "/tmp/x/kitab/lock" becomes "lock", the one name that may remain. Anything else,
            // such as the chapter file of the signal scenarios, is reported by its relative path.
            const QString entry = it.next().mid(runtime.path().size() + 7);
            if (entry != "lock")
                left << entry;
        }
        QCOMPARE(left, QStringList());
    }

    void startupFailureEndsWithCodeOne()
    {
        // Without its pictures the program cannot create its windows.
        QProcess child;
        child.start(QCoreApplication::applicationFilePath(), {"--fail-at-startup"});
        QVERIFY(child.waitForFinished(30000));
        QCOMPARE(child.exitCode(), 1);
        QVERIFY(QString::fromUtf8(child.readAllStandardOutput()).contains("failure box: Resource nothing not found."));
    }
};

int main(int argc, char** argv)
{
    // The bound leaves room for the name after the option. Both child modes are tried before Qt
    // Test sees the arguments, since it does not know these options.
    for (int i = 1; i + 1 < argc; ++i)
        if (std::string(argv[i]) == "--scenario")
            return runScenario(argc, argv, argv[i + 1]);
    for (int i = 1; i < argc; ++i)
        if (std::string(argv[i]) == "--fail-at-startup") {
            // Accepting the box stands in for the user. Left open, it would hold the child until
            // the parent's 30 seconds are over.
            auto observer = [](QMessageBox& box) {
                say("failure box: " + box.text().toStdString());
                box.accept();
            };
            return Application::main(argc, argv, [observer](Application& application) {
                // Set before the windows are created, so a failure box from createForms would be
                // printed and accepted too.
                platform::setDialogObserver(observer);
                createForms(application, platform::programModule(), testsupport::programFolder());
                // The windows exist by now. Asking for a resource that is not there makes the
                // start-up itself fail, which the parent recognises by the message and by exit
                // code 1.
                platform::programModule().bytes("nothing", "jpeg");
            });
        }
    // The parent shows no window, so it needs only the core application; each child creates its
    // own graphical one.
    QCoreApplication app(argc, argv);
    ShellScenarios test;
    return QTest::qExec(&test, argc, argv);
}

#include "shell_scenarios.moc"
