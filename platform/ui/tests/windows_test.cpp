// SPDX-License-Identifier: MIT
// The rules of windows, modal runs, closing, termination, timers and
// minimising that the program's windows are written against.

#include "UiTestMain.h"

#include "platform/base/Failure.h"
#include "platform/base/Jpeg.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Form.h"
#include "platform/ui/HotSpot.h"
#include "platform/ui/Timer.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QLineEdit>
#include <QScreen>
#include <QTimer>
#include <QWindow>

#include <memory>
#include <string>
#include <vector>

using platform::Application;
using platform::CloseAction;
using platform::Form;

namespace {

// Runs an action from inside whatever loop runs next, as a handler would.
void later(int ms, std::function<void()> action)
{
    QTimer::singleShot(ms, Application::instance(), [action = std::move(action)] { Application::handle(action); });
}

enum class Before { Shown, ShownDisabled, Hidden };

struct Probe {
    int shows = 0;
    int closes = 0;
};

std::unique_ptr<Form> makeForm(Probe& probe, int w = 200, int h = 100)
{
    auto form = std::make_unique<Form>();
    form->setClientSize(w, h);
    form->onShow = [&probe] { ++probe.shows; };
    form->onClose = [&probe](CloseAction&) { ++probe.closes; };
    return form;
}

// Activated from outside, as a window manager or a pager would; the
// offscreen platform itself moves the activation only when asked.
void activate(QWidget* window)
{
    window->windowHandle()->requestActivate();
}

// Waits for the activation to arrive; usable inside a handler, where a
// failing QTRY would leave a modal run open.
bool becomesActive(QWidget* window)
{
    return QTest::qWaitFor([window] { return QApplication::activeWindow() == window; }, 5000);
}

// Whether a window was activated, however briefly.
struct ActivationSeen : QObject {
    bool activated = false;
    explicit ActivationSeen(QWidget* window) { window->installEventFilter(this); }
    bool eventFilter(QObject*, QEvent* event) override
    {
        activated |= event->type() == QEvent::WindowActivate;
        return false;
    }
};

// A window with two controls, the second one holding the focus.
struct FormWithControls {
    Probe probe;
    std::unique_ptr<Form> form = makeForm(probe);
    QLineEdit* first = new QLineEdit(form.get());
    QLineEdit* second = new QLineEdit(form.get());

    FormWithControls()
    {
        second->move(0, 40);
        form->show();
        activate(form.get());
        becomesActive(form.get());
        second->setFocus();
    }
};

enum class Interruption { ModalRun, InputBlock };

} // namespace

Q_DECLARE_METATYPE(Before)
Q_DECLARE_METATYPE(Interruption)
Q_DECLARE_METATYPE(CloseAction)

class WindowRules : public QObject {
    Q_OBJECT

private slots:
    void cleanup()
    {
        if (Application::instance()->terminated())
            Application::instance()->resetTerminated();
    }

    void modalRunRestoresExactlyWhatItDisabled_data()
    {
        QTest::addColumn<Before>("before");
        QTest::addColumn<bool>("nested");
        QTest::newRow("shown window") << Before::Shown << false;
        QTest::newRow("disabled window stays disabled") << Before::ShownDisabled << false;
        QTest::newRow("hidden window is left alone") << Before::Hidden << false;
        QTest::newRow("nested: shown window") << Before::Shown << true;
        QTest::newRow("nested: disabled window stays disabled") << Before::ShownDisabled << true;
    }

    void modalRunRestoresExactlyWhatItDisabled()
    {
        QFETCH(Before, before);
        QFETCH(bool, nested);
        Probe p;
        auto other = makeForm(p);
        auto outer = makeForm(p);
        auto inner = makeForm(p);
        if (before != Before::Hidden)
            other->show();
        if (before == Before::ShownDisabled)
            other->setEnabled(false);
        const bool otherEnabled = other->isEnabled();

        bool innerSawOuterDisabled = false;
        bool otherEnabledInside = true;
        bool outerEnabledAfterInner = false;
        auto* running = nested ? inner.get() : outer.get();
        running->onShow = [&] {
            later(0, [&] {
                otherEnabledInside = other->isEnabled();
                innerSawOuterDisabled = !outer->isEnabled();
                running->close();
            });
        };
        outer->onShow = nested ? std::function<void()>([&] {
            later(0, [&] {
                inner->showModal();
                outerEnabledAfterInner = outer->isEnabled() && outer->isVisible();
                outer->close();
            });
        })
                               : running->onShow;

        outer->showModal();

        QCOMPARE(otherEnabledInside, before == Before::Hidden);
        if (nested) {
            QVERIFY(innerSawOuterDisabled);
            QVERIFY(outerEnabledAfterInner);
        }
        QCOMPARE(other->isEnabled(), otherEnabled);
        QCOMPARE(other->isVisible(), before != Before::Hidden);
        QVERIFY(!outer->isVisible());
        QVERIFY(!inner->isVisible());
        QVERIFY(!outer->runsModally());
    }

    void terminateFromNestedRunEndsEveryLoopWithoutCloseHooks()
    {
        Probe outerProbe, innerProbe;
        auto outer = makeForm(outerProbe);
        auto inner = makeForm(innerProbe);
        bool restOfHandlerRan = false;
        bool outerReturned = false;
        bool laterRunReturnedAtOnce = false;
        later(0, [&] {
            later(0, [&] {
                Application::instance()->terminate();
                restOfHandlerRan = true;
            });
            inner->showModal();
            // The run after a terminate returns at once.
            Probe p;
            auto third = makeForm(p);
            third->showModal();
            laterRunReturnedAtOnce = !third->isVisible();
        });
        outer->showModal();
        outerReturned = true;

        QVERIFY(restOfHandlerRan);
        QVERIFY(outerReturned);
        QVERIFY(laterRunReturnedAtOnce);
        QCOMPARE(outerProbe.closes, 0);
        QCOMPARE(innerProbe.closes, 0);
        QVERIFY(!outer->isVisible());
        QVERIFY(!inner->isVisible());
    }

    void closeFromHandlerTakesEffectAfterIt_data()
    {
        QTest::addColumn<CloseAction>("firstAction");
        QTest::addColumn<int>("expectedCloses");
        QTest::newRow("hide ends the run") << CloseAction::Hide << 1;
        QTest::newRow("none keeps it running") << CloseAction::None << 2;
    }

    void closeFromHandlerTakesEffectAfterIt()
    {
        QFETCH(CloseAction, firstAction);
        QFETCH(int, expectedCloses);
        Form form;
        int closes = 0;
        std::vector<CloseAction> seen;
        form.onClose = [&](CloseAction& action) {
            seen.push_back(action);
            ++closes;
            if (closes == 1)
                action = firstAction;
        };
        bool visibleAfterClose = false;
        int closesInsideHandler = -1;
        later(0, [&] {
            form.close();
            visibleAfterClose = form.isVisible();
            closesInsideHandler = closes;
            if (firstAction == CloseAction::None)
                later(0, [&] { form.close(); });
        });
        form.showModal();

        QVERIFY(visibleAfterClose);
        QCOMPARE(closesInsideHandler, 0);
        QCOMPARE(closes, expectedCloses);
        for (CloseAction given : seen)
            QCOMPARE(given, CloseAction::Hide);
        QVERIFY(!form.isVisible());
    }

    void systemCloseRequestIsClose()
    {
        Probe p;
        auto modal = makeForm(p);
        later(0, [&] { static_cast<QWidget*>(modal.get())->close(); });
        modal->showModal();
        QCOMPARE(p.closes, 1);
        QVERIFY(!modal->isVisible());

        Probe q;
        auto plain = makeForm(q);
        plain->show();
        static_cast<QWidget*>(plain.get())->close();
        QCOMPARE(q.closes, 1);
        QVERIFY(!plain->isVisible());
    }

    void modalRunOfShownWindowFailsAndChangesNothing()
    {
        Probe p;
        auto shown = makeForm(p);
        auto bystander = makeForm(p);
        shown->show();
        bystander->show();
        const int shows = p.shows;
        try {
            shown->showModal();
            QFAIL("a shown window ran modally");
        } catch (const platform::Failure& failure) {
            QCOMPARE(std::string(failure.what()), std::string("Cannot make a visible window modal"));
        }
        QCOMPARE(p.shows, shows);
        QVERIFY(shown->isVisible());
        QVERIFY(shown->isEnabled());
        QVERIFY(bystander->isEnabled());
        QVERIFY(!shown->runsModally());
    }

    void failureInHandlerAbandonsItAndIsShown()
    {
        platform::DialogCapture boxes;
        Probe p;
        auto menu = makeForm(p);
        auto reader = makeForm(p);
        reader->show();
        bool restRan = false;
        int ticksAfterFailure = 0;
        platform::Timer tick;
        tick.setInterval(5);
        tick.onTimer = [&] {
            if (boxes.shown().empty()) {
                reader->showModal();  // fails: already shown
                restRan = true;
            } else if (++ticksAfterFailure == 2) {
                menu->close();
            }
        };
        tick.setEnabled(true);
        menu->showModal();

        QVERIFY(!restRan);
        QCOMPARE(ticksAfterFailure, 2);  // the program went on
        QCOMPARE(boxes.shown().size(), size_t(1));
        const auto& box = boxes.shown().front();
        QCOMPARE(box.text, QStringLiteral("Cannot make a visible window modal."));
        QCOMPARE(box.caption, Application::instance()->title());
        QCOMPARE(box.icon, QMessageBox::Critical);
        QCOMPARE(box.buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
        QVERIFY(reader->isVisible());
    }

    void plainMessageDialog()
    {
        platform::DialogCapture boxes;
        platform::showMessage("ليس هناك نتائج للبحث");
        QCOMPARE(boxes.shown().size(), size_t(1));
        const auto& box = boxes.shown().front();
        QCOMPARE(box.text, QStringLiteral("ليس هناك نتائج للبحث"));
        QCOMPARE(box.caption, Application::instance()->title());
        QCOMPARE(box.icon, QMessageBox::NoIcon);
        QCOMPARE(box.buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
    }

    void onShowRunsInsideShowOnlyWhenHidden_data()
    {
        QTest::addColumn<bool>("shownBefore");
        QTest::addColumn<int>("expectedShows");
        QTest::newRow("hidden") << false << 1;
        QTest::newRow("already shown") << true << 0;
    }

    void onShowRunsInsideShowOnlyWhenHidden()
    {
        QFETCH(bool, shownBefore);
        QFETCH(int, expectedShows);
        Probe p;
        auto form = makeForm(p);
        auto front = makeForm(p);
        if (shownBefore)
            form->show();
        front->show();
        p.shows = 0;
        form->show();
        QCOMPARE(p.shows, expectedShows);
        QVERIFY(form->isVisible());
        QTRY_COMPARE(QGuiApplication::focusWindow(), form->windowHandle());
    }

    void centredAtFirstShowingAtItsShownSize()
    {
        Form form;
        form.setClientSize(792, 578);
        form.onShow = [&] { form.setClientSize(800, 600); };
        form.show();
        const QRect screen = QGuiApplication::primaryScreen()->geometry();
        QCOMPARE(form.size(), QSize(800, 600));
        QCOMPARE(form.geometry().center(), screen.center());

        form.hide();
        form.move(form.pos() + QPoint(30, 20));
        const QPoint moved = form.pos();
        form.show();
        QCOMPARE(form.pos(), moved);
    }

    void skinnedWindow()
    {
        Form form;
        form.setClientSize(40, 30);
        form.setStayOnTop(true);
        platform::RgbImage red{20, 10, std::vector<std::uint8_t>(20 * 10 * 3)};
        for (std::size_t i = 0; i < red.rgb.size(); i += 3)
            red.rgb[i] = 255;
        const auto jpeg = platform::encodeJpeg(red, 95);
        form.setPicture({jpeg});
        platform::HotSpot spot(&form, {2, 2, 10, 6}, "x");
        form.show();
        QVERIFY(form.windowFlags().testFlag(Qt::FramelessWindowHint));
        QVERIFY(form.staysOnTop());
        QCOMPARE(form.minimumSize(), form.maximumSize());
        QCOMPARE(form.pictureSize(), QSize(20, 10));
        const QImage shot = form.grab().toImage();
        QVERIFY(qRed(shot.pixel(5, 5)) > 200 && qGreen(shot.pixel(5, 5)) < 60);  // through the hot-spot
        QCOMPARE(shot.pixel(30, 20) & 0xFFFFFF, 0u);  // black beyond the picture

        const unsigned char damaged[] = {0xFF, 0xD8, 0xFF, 0x00};
        QVERIFY_THROWS_EXCEPTION(platform::Failure, form.setPicture({damaged}));
    }

    void timerCountsFromEnabling_data()
    {
        QTest::addColumn<bool>("disableFirst");
        QTest::addColumn<bool>("expectReset");
        QTest::newRow("enabling an enabled timer changes nothing") << false << false;
        QTest::newRow("disable then enable counts anew") << true << true;
    }

    void timerCountsFromEnabling()
    {
        QFETCH(bool, disableFirst);
        QFETCH(bool, expectReset);
        constexpr int interval = 200;
        constexpr int touchAt = 150;
        Form form;
        platform::Timer timer(&form);
        timer.setInterval(interval);
        QElapsedTimer clock;
        qint64 firedAt = -1;
        timer.onTimer = [&] {
            firedAt = clock.elapsed();
            timer.setEnabled(false);
            form.close();
        };
        timer.setEnabled(true);
        clock.start();
        later(touchAt, [&] {
            if (disableFirst)
                timer.setEnabled(false);
            timer.setEnabled(true);
        });
        form.showModal();
        if (expectReset)
            QVERIFY2(firedAt >= touchAt + interval, qPrintable(QString::number(firedAt)));
        else
            QVERIFY2(firedAt >= interval && firedAt < touchAt + interval - 50, qPrintable(QString::number(firedAt)));
    }

    void timerStopsAtOnceAndRunsWhileHidden()
    {
        Form owner;
        Form runner;
        platform::Timer timer(&owner);
        timer.setInterval(5);
        int ticks = 0;
        timer.onTimer = [&] {
            if (++ticks == 3) {
                timer.setEnabled(false);
                later(40, [&] { runner.close(); });
            }
        };
        QVERIFY(!owner.isVisible());
        timer.setEnabled(true);
        runner.showModal();
        QCOMPARE(ticks, 3);
        QVERIFY(!timer.enabled());
    }

    void windowsStandOverTheWindowTheyWereShownOver()
    {
        Probe p;
        auto first = makeForm(p);
        auto active = makeForm(p);
        auto modal = makeForm(p);
        auto nested = makeForm(p);
        auto plain = makeForm(p);
        first->show();
        active->show();
        activate(active.get());
        QVERIFY(becomesActive(active.get()));
        QCOMPARE(Application::instance()->taskbarEntry(), first.get());
        QCOMPARE(first->standsOver(), nullptr);
        QCOMPARE(active->standsOver(), first.get());

        Form* overModal = nullptr;
        Form* overNested = nullptr;
        Form* overPlain = nullptr;
        Form* plainAfterRun = nullptr;
        later(0, [&] {
            overModal = modal->standsOver();
            later(0, [&] {
                overNested = nested->standsOver();
                nested->close();
            });
            nested->showModal();
            plain->show(); // shown during a modal run, like a search hit's reader
            overPlain = plain->standsOver();
            modal->close();
        });
        modal->showModal();
        plainAfterRun = plain->standsOver();

        QCOMPARE(overModal, active.get()); // the window active when the run began
        QCOMPARE(overNested, modal.get());
        QCOMPARE(overPlain, modal.get());
        QCOMPARE(plainAfterRun, active.get()); // the one below the hidden modal window
        QCOMPARE(Application::instance()->taskbarEntry(), first.get());
    }

    void hiddenWindowsPassTheirPlaceOn()
    {
        Probe p;
        auto title = makeForm(p);
        auto menu = makeForm(p);
        title->show();
        activate(title.get());
        QVERIFY(becomesActive(title.get()));
        Form* entryInRun = nullptr;
        Form* menuOverInRun = nullptr;
        Form* titleOverAtFarewell = nullptr;
        Form* menuOverAtFarewell = nullptr;
        later(0, [&] {
            title->hide(); // as the menu's timer does
            entryInRun = Application::instance()->taskbarEntry();
            menuOverInRun = menu->standsOver();
            title->show(); // as the farewell does, from the menu's close hook
            titleOverAtFarewell = title->standsOver();
            menuOverAtFarewell = menu->standsOver();
            menu->close();
        });
        menu->showModal();

        QCOMPARE(entryInRun, menu.get());
        QCOMPARE(menuOverInRun, nullptr);
        // Never one over the other both ways.
        QCOMPARE(titleOverAtFarewell, nullptr);
        QCOMPARE(menuOverAtFarewell, title.get());
        QCOMPARE(Application::instance()->taskbarEntry(), title.get());
        QCOMPARE(title->standsOver(), nullptr);
    }

    void focusComesBackToTheControlThatHadIt_data()
    {
        QTest::addColumn<Interruption>("interruption");
        QTest::newRow("a modal run over the window") << Interruption::ModalRun;
        QTest::newRow("an input block of the window") << Interruption::InputBlock;
    }

    void focusComesBackToTheControlThatHadIt()
    {
        QFETCH(Interruption, interruption);
        FormWithControls window;
        QTRY_VERIFY(window.second->hasFocus());
        if (interruption == Interruption::ModalRun) {
            Probe p;
            auto modal = makeForm(p);
            later(0, [&] { modal->close(); });
            modal->showModal();
        } else {
            platform::InputBlock blocked(*window.form);
            QVERIFY(!window.form->isEnabled());
        }
        QVERIFY(window.form->isEnabled());
        QTRY_COMPARE(QApplication::activeWindow(), window.form.get());
        QCOMPARE(window.form->focusWidget(), window.second);
        QVERIFY(window.second->hasFocus());
    }

    void disabledWindowRefusesCloseRequestsAndPassesTheFocusOn_data()
    {
        QTest::addColumn<bool>("belowRunsModally");
        QTest::newRow("a plain window") << false;
        QTest::newRow("a window running modally") << true;
    }

    void disabledWindowRefusesCloseRequestsAndPassesTheFocusOn()
    {
        QFETCH(bool, belowRunsModally);
        Probe belowProbe, topProbe;
        auto below = makeForm(belowProbe);
        auto top = makeForm(topProbe);
        bool topActiveAtFirst = false;
        bool focusPassedOn = false;
        bool belowStaysAfterTop = false;
        auto runTop = [&] {
            later(0, [&] {
                topActiveAtFirst = becomesActive(top.get());
                const ActivationSeen seen(below.get());
                activate(below.get()); // Alt+Tab or a pager
                focusPassedOn = QTest::qWaitFor([&] { return seen.activated && QApplication::activeWindow() == top.get(); }, 5000);
                static_cast<QWidget*>(below.get())->close(); // a close request from the system
                top->close();
            });
            top->showModal();
            // A request queued in the run below would end it now.
            later(0, [&] {
                belowStaysAfterTop = below->isVisible() && below->runsModally() == belowRunsModally;
                if (belowRunsModally)
                    below->close();
            });
        };
        if (belowRunsModally) {
            later(0, runTop);
            below->showModal();
        } else {
            below->show();
            runTop();
            QTest::qWait(20);
        }

        QVERIFY(topActiveAtFirst);
        QVERIFY(focusPassedOn);
        QVERIFY(belowStaysAfterTop);
        QCOMPARE(topProbe.closes, 1);
        QCOMPARE(belowProbe.closes, belowRunsModally ? 1 : 0);
        QVERIFY(!top->isVisible());
        QVERIFY(!Application::instance()->terminated());
    }

    void restoringBringsTheFocusBack()
    {
        FormWithControls window;
        Probe p;
        auto modal = makeForm(p);
        bool focusBack = false;
        later(0, [&] {
            becomesActive(modal.get());
            Application::instance()->minimize();
            activate(window.form.get());
            window.form->showNormal(); // restored through the window below
            focusBack = becomesActive(modal.get()) && !modal->isMinimized() && !window.form->isMinimized();
            modal->close();
        });
        modal->showModal();
        QVERIFY(focusBack);
    }

    void messageBoxBelongsToTheWindowThatShowsIt()
    {
        Probe p;
        auto form = makeForm(p);
        form->show();
        activate(form.get());
        QVERIFY(becomesActive(form.get()));
        platform::DialogCapture boxes;
        platform::showMessage("ليس هناك نتائج للبحث");
        QCOMPARE(boxes.shown().size(), size_t(1));
        QCOMPARE(boxes.shown()[0].owner, form.get());
        const QPoint centre = QGuiApplication::primaryScreen()->geometry().center();
        QVERIFY2((boxes.shown()[0].frame.center() - centre).manhattanLength() <= 1,
                 qPrintable(QString("frame centre %1,%2").arg(boxes.shown()[0].frame.center().x()).arg(boxes.shown()[0].frame.center().y())));
    }

    void minimiseReachesEveryWindow()
    {
        Probe p;
        auto a = makeForm(p);
        auto b = makeForm(p);
        auto hidden = makeForm(p);
        a->show();
        b->show();
        Application::instance()->minimize();
        QVERIFY(a->isMinimized());
        QVERIFY(b->isMinimized());
        QVERIFY(!hidden->isVisible());

        a->showNormal();
        QVERIFY(!a->isMinimized());
        QVERIFY(!b->isMinimized());
        QVERIFY(!hidden->isVisible());
    }
};

KITAB_UI_TEST_MAIN(WindowRules)
#include "windows_test.moc"
