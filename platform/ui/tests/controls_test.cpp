// SPDX-License-Identifier: MIT
// Hot-spots, key preview and the controls the windows are built from.

#include "UiTestMain.h"

#include "platform/ui/Controls.h"
#include "platform/ui/Form.h"
#include "platform/ui/HotSpot.h"

#include <QAccessible>
#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QKeyEvent>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

using platform::Form;

namespace {

// The pixel columns where a box draws its text (darker than its frame and
// background), left to right, inside its frame.
std::vector<bool> inkedColumns(const QImage& image)
{
    // One flag for each column of the image. The columns skipped at the edges stay false, so an
    // index here is also an x in the image.
    std::vector<bool> inked(std::size_t(image.width()), false);
    for (int x = 3; x < image.width() - 3; ++x) {
        // One pixel with a grey value under 100 is enough to mark its column; the top and bottom
        // four rows are left out with the frame.
        for (int y = 4; y < image.height() - 4; ++y)
            inked[std::size_t(x)] = inked[std::size_t(x)] || qGray(image.pixel(x, y)) < 100;
    }
    return inked;
}

// Gives -1 for a picture without text, which fails the position checks of the caller.
int firstInked(const std::vector<bool>& inked)
{
    const auto at = std::find(inked.begin(), inked.end(), true);
    return at == inked.end() ? -1 : int(at - inked.begin());
}

// Searches from the end and turns the reverse iterator back into an index. For {false, true, true,
// false} the hit is one step from the end, rend() - at is 3 and the result is 2. Without ink it is
// -1.
int lastInked(const std::vector<bool>& inked)
{
    const auto at = std::find(inked.rbegin(), inked.rend(), true);
    return at == inked.rend() ? -1 : int(inked.rend() - at) - 1;
}

// Whether image shows piece within a few pixels of at: a fallback font's
// spaces and line height move a word by a pixel or two.
bool showsNear(const QImage& image, const QImage& piece, QPoint at)
{
    constexpr int slack = 3;
    // Tries all 49 offsets from -3 to 3 in both directions and stops at the first that matches.
    for (int dy = -slack; dy <= slack; ++dy) {
        for (int dx = -slack; dx <= slack; ++dx) {
            const QRect place(at + QPoint(dx, dy), piece.size());
            // A place partly outside the image is skipped, as reading its pixels would go out of
            // range.
            if (!image.rect().contains(place))
                continue;
            long long difference = 0;
            for (int y = 0; y < piece.height(); ++y) {
                for (int x = 0; x < piece.width(); ++x)
                    difference += std::abs(qGray(piece.pixel(x, y)) - qGray(image.pixel(place.x() + x, place.y() + y)));
            }
            // The mean difference in grey must stay under 12 of 255 for each pixel. For a piece of
            // 20x17, which is 340 pixels, the sum has to stay below 4080.
            if (difference < 12LL * piece.width() * piece.height())
                return true;
        }
    }
    return false;
}

} // namespace

// Qt Test runs each private slot as a test, and a slot ending in _data fills the rows for the slot
// of the same name. QFETCH finds a column by its name and type, so both must agree between the
// two. Each test builds its own form, declared before its controls: locals are destroyed in
// reverse, so the children go before their parent and are not deleted twice.
class Controls : public QObject {
    Q_OBJECT

private slots:
    void keyPreviewSeesKeyBeforeFocusedChild_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
        QTest::addColumn<QString>("textAfter");
        // Enter leaves no text in the box, while a letter is typed into it after the form has seen
        // it.
        QTest::newRow("Enter") << int(Qt::Key_Return) << Qt::KeyboardModifiers() << QString();
        QTest::newRow("keypad Enter with Shift") << int(Qt::Key_Enter) << Qt::KeyboardModifiers(Qt::ShiftModifier) << QString();
        QTest::newRow("letter") << int(Qt::Key_A) << Qt::KeyboardModifiers() << QStringLiteral("a");
    }

    void keyPreviewSeesKeyBeforeFocusedChild()
    {
        QFETCH(int, key);
        QFETCH(Qt::KeyboardModifiers, modifiers);
        QFETCH(QString, textAfter);
        Form form;
        form.setClientSize(300, 100);
        form.setKeyPreview(true);
        platform::Edit edit(&form, {10, 10, 200, 25});
        // Both handlers write into one list, so it shows who saw the key first. The form's entry
        // also holds the box's text at that moment: "form:a" would mean that the letter had
        // already arrived.
        std::vector<std::string> order;
        form.onKeyDown = [&](int seen, Qt::KeyboardModifiers held) {
            // Shift itself comes first when held; only the key matters here.
            if (seen == key && held == modifiers)
                order.push_back("form:" + edit.text());
        };
        connect(&edit, &QLineEdit::returnPressed, this, [&] { order.push_back("edit:return"); });
        form.show();
        edit.setFocus();
        QTest::keyClick(&edit, Qt::Key(key), modifiers);

        QVERIFY(!order.empty());
        QCOMPARE(order.front(), std::string("form:"));  // before the edit box took the key
        // Enter gives two entries, the form's and then the box's returnPressed; a letter gives the
        // form's alone.
        QCOMPARE(order.size(), platform::isEnterKey(key) ? size_t(2) : size_t(1));
        // The qualified call gets Qt's QString to compare with the row; Edit's own text() returns
        // a std::string.
        QCOMPARE(edit.QLineEdit::text(), textAfter);
    }

    void keyPreviewActsOnceHoweverTheKeyArrives_data()
    {
        // The path names how the key is delivered, and previews is how often the form's handler
        // may see it.
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("previews");
        QTest::newRow("from the system") << "system" << 1;
        // A screen reader's bridge holds each key back and sends it to the
        // window again, no longer marked as the system's.
        QTest::newRow("sent again to the window") << "window" << 1;
        // A retyped copy goes straight to the control, after the original.
        QTest::newRow("copy sent to the control") << "control" << 0;
    }

    void keyPreviewActsOnceHoweverTheKeyArrives()
    {
        QFETCH(QString, path);
        QFETCH(int, previews);
        Form form;
        form.setClientSize(300, 100);
        form.setKeyPreview(true);
        platform::Edit edit(&form, {10, 10, 200, 25});
        int seen = 0;
        // Adds 1 for an Enter key and 0 for another, so a second preview of the same press would
        // show as 2.
        form.onKeyDown = [&](int key, Qt::KeyboardModifiers) { seen += platform::isEnterKey(key); };
        form.show();
        form.activateWindow();
        // A key sent to the window goes on to its focused widget, so the window has to be active
        // and the box focused before the key is sent.
        QVERIFY(QTest::qWaitForWindowActive(&form));
        edit.setFocus();
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
        // keyClick marks its events as spontaneous, as the system's own are, while sendEvent
        // clears that mark. The second and third paths differ only in the receiver: the native
        // window, or the box directly.
        if (path == QLatin1String("system"))
            QTest::keyClick(&edit, Qt::Key_Return);
        else if (path == QLatin1String("window"))
            QCoreApplication::sendEvent(form.windowHandle(), &press);
        else
            QCoreApplication::sendEvent(&edit, &press);
        QCOMPARE(seen, previews);
    }

    void hotSpotKeys_data()
    {
        QTest::addColumn<bool>("menuKeys");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("clicks");
        QTest::addColumn<int>("focusAfter"); // which of the three spots
        // The middle spot, number 1, has the focus when the key comes. A focusAfter of 1 therefore
        // means it stayed, 2 that it moved on and 0 that it moved back.
        QTest::newRow("Space presses") << false << int(Qt::Key_Space) << 1 << 1;
        QTest::newRow("Enter is left to the window") << false << int(Qt::Key_Return) << 0 << 1;
        QTest::newRow("arrows are left to the window") << false << int(Qt::Key_Down) << 0 << 1;
        QTest::newRow("menu: Enter presses") << true << int(Qt::Key_Return) << 1 << 1;
        QTest::newRow("menu: keypad Enter presses") << true << int(Qt::Key_Enter) << 1 << 1;
        QTest::newRow("menu: Down moves on") << true << int(Qt::Key_Down) << 0 << 2;
        QTest::newRow("menu: Right moves on") << true << int(Qt::Key_Right) << 0 << 2;
        QTest::newRow("menu: Up moves back") << true << int(Qt::Key_Up) << 0 << 0;
        QTest::newRow("menu: Left moves back") << true << int(Qt::Key_Left) << 0 << 0;
    }

    void hotSpotKeys()
    {
        QFETCH(bool, menuKeys);
        QFETCH(int, key);
        QFETCH(int, clicks);
        QFETCH(int, focusAfter);
        Form form;
        form.setClientSize(300, 100);
        // Declared after the form, so the vector deletes the spots while their parent still
        // exists.
        std::vector<std::unique_ptr<platform::HotSpot>> spots;
        int pressed = 0;
        for (int i = 0; i < 3; ++i) {
            // The spots stand side by side at x = 10, 70 and 130.
            spots.push_back(std::make_unique<platform::HotSpot>(&form, QRect(10 + 60 * i, 10, 50, 30), "x"));
            spots.back()->setMenuKeys(menuKeys);
            // Only the middle spot adds to the count, so a press that reached a neighbour would
            // leave it at 0. The index is captured by value because the loop variable is gone by
            // the time of the click.
            spots.back()->onClick = [&pressed, i] { pressed += i == 1; };
        }
        form.show();
        form.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&form));
        // Tab reaches a hot-spot as it reaches a control.
        spots[0]->setFocus();
        QTest::keyClick(spots[0].get(), Qt::Key_Tab);
        QCOMPARE(form.focusWidget(), spots[1].get());
        // The keypad's Enter comes with the keypad modifier on a real keyboard, so it is sent that
        // way here too.
        QTest::keyClick(spots[1].get(), Qt::Key(key), key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);
        QCOMPARE(pressed, clicks);
        QCOMPARE(form.focusWidget(), spots[std::size_t(focusAfter)].get());
    }

    // The counterpart of the preview tests: setKeyPreview is not called, so a key typed into the
    // box must not reach the form's handler, neither before the box nor after it.
    void withoutPreviewTheFormSeesOnlyItsOwnKeys()
    {
        Form form;
        platform::Edit edit(&form, {0, 0, 100, 20});
        int seen = 0;
        form.onKeyDown = [&](int, Qt::KeyboardModifiers) { ++seen; };
        form.show();
        edit.setFocus();
        QTest::keyClick(&edit, Qt::Key_B);
        QCOMPARE(seen, 0);
        QCOMPARE(edit.text(), std::string("b"));
    }

    void hotSpotClick_data()
    {
        QTest::addColumn<Qt::MouseButton>("button");
        QTest::addColumn<QPoint>("releaseAt");
        QTest::addColumn<int>("expectedClicks");
        // The points are measured from the spot's own corner. The spot is 40 wide, so (5, 5) lies
        // inside and (60, 5) to the right of it.
        QTest::newRow("left inside") << Qt::LeftButton << QPoint(5, 5) << 1;
        QTest::newRow("right inside") << Qt::RightButton << QPoint(5, 5) << 0;
        QTest::newRow("left released outside") << Qt::LeftButton << QPoint(60, 5) << 0;
    }

    void hotSpotClick()
    {
        QFETCH(Qt::MouseButton, button);
        QFETCH(QPoint, releaseAt);
        QFETCH(int, expectedClicks);
        Form form;
        form.setClientSize(200, 100);
        platform::HotSpot spot(&form, {20, 20, 40, 30}, "ابحث");
        int clicks = 0;
        spot.onClick = [&] { ++clicks; };
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        // The press always falls inside, so a row differs only in its button and in where that
        // button is let go.
        QTest::mousePress(&spot, button, {}, QPoint(5, 5));
        QTest::mouseRelease(&spot, button, {}, releaseAt);
        QCOMPARE(clicks, expectedClicks);
    }

    void hotSpotHoverSetsWindowCursor()
    {
        Form form;
        form.setClientSize(200, 100);
        platform::HotSpot first(&form, {10, 10, 30, 30}, "a");
        platform::HotSpot second(&form, {100, 10, 30, 30}, "b");
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        QCOMPARE(form.cursor().shape(), Qt::ArrowCursor);

        // The second spot covers x from 100 to 129 and y from 10 to 39, so this point lies in it.
        // (70, 80) below is in neither spot, and (20, 20) is in the first.
        QTest::mouseMove(&form, QPoint(115, 25));
        // Polled, because the cursor may change only once the event loop has handled the move.
        QTRY_COMPARE(form.cursor().shape(), Qt::PointingHandCursor);
        QCOMPARE(second.cursor().shape(), Qt::PointingHandCursor);  // the whole window's
        QTest::mouseMove(&form, QPoint(70, 80));
        QTRY_COMPARE(form.cursor().shape(), Qt::ArrowCursor);
        QTest::mouseMove(&form, QPoint(20, 20));
        QTRY_COMPARE(form.cursor().shape(), Qt::PointingHandCursor);
    }

    void hotSpotIsAnnouncedAsButton()
    {
        Form form;
        platform::HotSpot spot(&form, {0, 0, 20, 20}, "طباعة");
        int clicks = 0;
        spot.onClick = [&] { ++clicks; };
        // The form is never shown: what the spot tells a screen reader must not depend on that.
        QAccessibleInterface* access = QAccessible::queryAccessibleInterface(&spot);
        QVERIFY(access);
        QCOMPARE(access->role(), QAccessible::Button);
        QCOMPARE(access->text(QAccessible::Name), QStringLiteral("طباعة"));
        QAccessibleActionInterface* actions = access->actionInterface();
        QVERIFY(actions);
        // The press waits for the loop, so that a screen reader's call is
        // answered before a window it opens runs.
        actions->doAction(QAccessibleActionInterface::pressAction());
        // Checked before the event loop runs again: a click made within doAction would already
        // count as 1 here.
        QCOMPARE(clicks, 0);
        QTRY_COMPARE(clicks, 1);
        QVERIFY(!spot.autoFillBackground());
    }

    void listBoxClickComesOnlyFromTheUser_data()
    {
        // An action is a list of steps parted by a comma and a space: "set N" calls setItemIndex,
        // "click N" and "rclick N" use the mouse on entry N, "down" and "home" press that key. The
        // clicked column holds the selected index at each onClick, in order.
        QTest::addColumn<QString>("action");
        QTest::addColumn<std::vector<int>>("clicked");
        QTest::addColumn<int>("indexAfter");
        QTest::newRow("click an entry") << "click 3" << std::vector<int>{3} << 3;
        // A click on the entry already selected must still be reported, so the handler cannot hang
        // on a change of selection alone.
        QTest::newRow("click the selected entry again") << "set 3, click 3" << std::vector<int>{3} << 3;
        // The row -1 stands for the empty space under the last entry.
        QTest::newRow("click below the entries") << "click -1" << std::vector<int>{} << -1;
        QTest::newRow("right-click does not select") << "set 1, rclick 3" << std::vector<int>{} << 1;
        // The set step reports nothing, and each Down reports the entry it reaches, so 2 and 3 are
        // seen but not 1.
        QTest::newRow("keyboard passes each entry") << "set 1, down, down" << std::vector<int>{2, 3} << 3;
        QTest::newRow("the first Down selects the first entry") << "down, down" << std::vector<int>{0, 1} << 1;
        QTest::newRow("Home with nothing selected") << "home" << std::vector<int>{0} << 0;
        QTest::newRow("Home goes back to the first") << "set 3, home" << std::vector<int>{0} << 0;
        QTest::newRow("setItemIndex is silent") << "set 4" << std::vector<int>{} << 4;
        QTest::newRow("setItemIndex -1 clears") << "set 2, set -1" << std::vector<int>{} << -1;
    }

    void listBoxClickComesOnlyFromTheUser()
    {
        QFETCH(QString, action);
        QFETCH(std::vector<int>, clicked);
        QFETCH(int, indexAfter);
        Form form;
        form.setClientSize(300, 200);
        platform::ListBox list(&form, {10, 10, 200, 150});
        // Five entries of 13 pixels fill 65 of the 150, which leaves the point (100, 140) used
        // below free of entries.
        list.setItemHeight(13);
        for (const char* title : {"مقدمة", "ب", "ج", "د", "هـ"})
            list.add(title);
        std::vector<int> seen;
        // Reads the index inside the handler, so the test also fails if the click is reported
        // before the selection has moved.
        list.onClick = [&] { seen.push_back(list.itemIndex()); };
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        list.setFocus();

        // The separator must match the rows exactly; a step without its space would not be split
        // off.
        for (const QString& step : action.split(QStringLiteral(", "))) {
            const QStringList words = step.split(QLatin1Char(' '));
            if (words[0] == QLatin1String("set")) {
                list.setItemIndex(words[1].toInt());
            } else if (words[0] == QLatin1String("down") || words[0] == QLatin1String("home")) {
                QTest::keyClick(&list, words[0] == QLatin1String("down") ? Qt::Key_Down : Qt::Key_Home);
            } else {
                const int row = words[1].toInt();
                // Finds the entry's middle through the view's own layout, so the row height is not
                // repeated here.
                const QPoint at = row >= 0 ? list.visualRect(list.entry(row)).center() : QPoint(100, 140);
                const auto button = words[0] == QLatin1String("rclick") ? Qt::RightButton : Qt::LeftButton;
                QTest::mouseClick(list.viewport(), button, {}, at);
            }
        }
        QCOMPARE(seen, clicked);
        QCOMPARE(list.itemIndex(), indexAfter);
    }

    void listBoxEntriesAndDoubleClick()
    {
        Form form;
        platform::ListBox list(&form, {0, 0, 200, 100});
        // The number is 236 * 65536 + 255 * 256 + 255: red is in the lowest byte and blue in the
        // third. That is why the palette below must show QColor(255, 255, 236).
        list.setColor(15532031);
        list.setItemHeight(13);
        list.add("تفسير سورة الحديد");
        list.add("x");
        QCOMPARE(list.count(), 2);
        QCOMPARE(list.itemText(0), std::string("تفسير سورة الحديد"));
        QCOMPARE(list.visualRect(list.entry(1)).height(), 13);
        QCOMPARE(list.layoutDirection(), Qt::RightToLeft);
        QCOMPARE(list.palette().color(QPalette::Base), QColor(255, 255, 236));
        int doubles = 0;
        list.onDblClick = [&] { ++doubles; };
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        QTest::mouseDClick(list.viewport(), Qt::LeftButton, {}, list.visualRect(list.entry(1)).center());
        QCOMPARE(doubles, 1);
        // The double-click also selects the entry it falls on.
        QCOMPARE(list.itemIndex(), 1);
        std::vector<std::string> many;
        // The integer division gives "entry 0" twice, then "entry 1" twice, up to "entry 9". Equal
        // lines must all be kept, and after the two entries already there the first pair stands at
        // 2 and 3 and the last line at 21.
        for (int i = 0; i < 20; ++i)
            many.push_back("entry " + std::to_string(i / 2)); // in pairs
        list.addLines(many); // after the two, in order, at the same height
        QCOMPARE(list.count(), 22);
        QCOMPARE(list.itemText(2), std::string("entry 0"));
        QCOMPARE(list.itemText(3), std::string("entry 0"));
        QCOMPARE(list.itemText(4), std::string("entry 1"));
        QCOMPARE(list.itemText(21), std::string("entry 9"));
        list.setItemIndex(21);
        // 22 entries of 13 pixels need 286, far more than the list's 100, so the last one is in
        // view only if setItemIndex scrolled to it.
        QVERIFY(list.viewport()->rect().contains(list.visualRect(list.entry(21))));
        QCOMPARE(list.visualRect(list.entry(21)).height(), 13);
        list.setItemHeight(20); // the height is the list's, for entries old and new
        QCOMPARE(list.visualRect(list.entry(21)).height(), 20);
        list.add("last");
        QCOMPARE(list.visualRect(list.entry(22)).height(), 20);
        // Selecting by program and adding entries have not counted as a double-click.
        QCOMPARE(doubles, 1);
        // Space opens the selected entry as a double-click does, and only
        // a selected one.
        list.setFocus();
        list.setItemIndex(4);
        QTest::keyClick(&list, Qt::Key_Space);
        QCOMPARE(doubles, 2);
        QCOMPARE(list.itemIndex(), 4);
        list.setItemIndex(-1);
        QTest::keyClick(&list, Qt::Key_Space);
        // Still 2: with nothing selected, Space has nothing to open.
        QCOMPARE(doubles, 2);
        // A screen reader hears each entry's place; its text stays.
        const QModelIndex fifth = list.model()->index(4, 0);
        // Until the position words are set an entry has no description at all.
        QCOMPARE(fifth.data(Qt::AccessibleDescriptionRole).toString(), QString());
        list.setPositionWords("%1 من %2");
        // %1 is the place counted from one, so row 4 is the fifth. %2 is the number of entries: 2
        // + 20 + 1 = 23.
        QCOMPARE(fifth.data(Qt::AccessibleDescriptionRole).toString(), QStringLiteral("5 من 23"));
        QCOMPARE(fifth.data(Qt::DisplayRole).toString(), QStringLiteral("entry 1"));
        list.clear();
        QCOMPARE(list.count(), 0);
        QCOMPARE(list.itemIndex(), -1);
    }

    void editHoldsLongUtf8Text()
    {
        Form form;
        platform::Edit edit(&form, {0, 0, 100, 20});
        const std::string arabic = "بسم الله";
        std::string longText;
        for (int i = 0; i < 4000; ++i) // 32,000 characters, under the cap
            longText += arabic;
        edit.setText(longText);
        // Each copy takes 15 bytes in UTF-8, so the whole is 60,000 bytes for 32,000 characters.
        // It comes back unshortened because the cap counts characters, not bytes.
        QCOMPARE(edit.text(), longText);
        QCOMPARE(edit.layoutDirection(), Qt::RightToLeft);
    }

    // A box that kept a million characters would shape them all at every
    // repaint; no query comes near the cap.
    void editCapsWhatAPasteBrings_data()
    {
        QTest::addColumn<int>("pasted");
        QTest::addColumn<int>("kept");
        QTest::newRow("10,000") << 10'000 << 10'000;
        // The row at the limit itself shows that the cap is inclusive: nothing is cut there, and
        // one character more is refused.
        QTest::newRow("exactly the cap") << 32'767 << 32'767;
        QTest::newRow("1,000,000") << 1'000'000 << 32'767;
    }

    void editCapsWhatAPasteBrings()
    {
        QFETCH(int, pasted);
        QFETCH(int, kept);
        Form form;
        form.setClientSize(300, 100);
        platform::Edit edit(&form, {10, 10, 141, 25});
        QCOMPARE(edit.maxLength(), 32'767);
        form.show();
        edit.setFocus();
        // Two different letters, one for each half, make it visible which end of a cut text is
        // kept. Of the million characters the first 32,767 are all the first letter; a text of
        // 10,000 has 5,000 of each.
        const QString text = QString(pasted / 2, QChar(0x0628)) + QString(pasted - pasted / 2, QChar(0x0633));
        // Goes through the real clipboard and the paste shortcut, since pasting is the path under
        // test.
        QGuiApplication::clipboard()->setText(text);
        QTest::keyClick(&edit, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(edit.QLineEdit::text(), text.left(kept));
        edit.grab(); // a repaint, shaping what the box holds
        QTest::keyClick(&edit, Qt::Key_A);
        // One more letter still fits after 10,000, giving 10,001, but a box at the cap stays at
        // 32,767.
        QCOMPARE(edit.QLineEdit::text().size(), std::min(kept + 1, 32'767));
    }

    // The box reads right to left from its right edge whatever comes
    // first, typed or set: digits and Latin words stand at the right, and
    // the next words go on to their left.
    void editReadsRightToLeftWhateverComesFirst_data()
    {
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("then");
        QTest::newRow("digits") << QStringLiteral("13") << QStringLiteral(" ab");
        QTest::newRow("Latin") << QStringLiteral("ab") << QStringLiteral(u" قمر");
        QTest::newRow("Arabic") << QStringLiteral(u"قمر") << QStringLiteral(u" 13");
        QTest::newRow("a space") << QStringLiteral(" 7") << QStringLiteral(u" قمر");
    }

    void editReadsRightToLeftWhateverComesFirst()
    {
        QFETCH(QString, first);
        QFETCH(QString, then);
        Form form;
        form.setClientSize(300, 100);
        // Two boxes of the same size get the same text, one through keys and one through setText,
        // and must pass the same picture checks.
        platform::Edit typed(&form, {10, 10, 141, 25});
        platform::Edit set(&form, {10, 50, 141, 25});
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        typed.setFocus();
        for (const QChar letter : first) {
            // The key itself is unknown and only the event's text tells the letter, so no keyboard
            // layout is needed for the Arabic rows.
            QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(letter));
            QApplication::sendEvent(&typed, &press);
        }
        QCOMPARE(typed.QLineEdit::text(), first);
        set.setText(first.toStdString());
        form.setFocus(); // no caret in the pictures
        for (platform::Edit* edit : {&typed, &set}) {
            const QImage before = edit->grab().toImage();
            const std::vector<bool> inked = inkedColumns(before);
            const int left = firstInked(inked);
            const int right = lastInked(inked);
            const int width = before.width();
            // In a picture 141 pixels wide the text must begin beyond column 70 and end beyond
            // column 129. A box that drew nothing gives -1 for both and fails here as well.
            QVERIFY2(left > width / 2 && right > width - 12,
                     qPrintable(QStringLiteral("%1 drawn at %2..%3").arg(first).arg(left).arg(right)));
            // Both boxes get the longer text by setText, so from here on the typed one differs
            // only in its past.
            edit->setText((first + then).toStdString());
            const QImage after = edit->grab().toImage();
            // The first word has not moved; the next stands left of it.
            const QRect word(left - 1, 4, right - left + 3, before.height() - 8);
            QVERIFY(showsNear(after, before.copy(word), word.topLeft()));
            // The new ink must reach at least five columns further left. That is more than the
            // three pixels showsNear() forgives, so a slight shift of the first word cannot pass
            // for the second.
            QVERIFY(firstInked(inkedColumns(after)) < left - 4);
        }
    }

    void popupMenuOpensOnContextRequestAndRunsItems()
    {
        Form form;
        form.setClientSize(200, 100);
        platform::Edit owner(&form, {0, 0, 100, 20});
        platform::PopupMenu popup(&owner);
        int copies = 0;
        popup.addItem("نسخ", [&] { ++copies; });
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        // The request carries the same point twice, in the box's coordinates and in the screen's,
        // as a real right-click would.
        QContextMenuEvent request(QContextMenuEvent::Mouse, QPoint(5, 5), owner.mapToGlobal(QPoint(5, 5)));
        QCoreApplication::sendEvent(&owner, &request);
        // Waited for, so the test holds whether the menu opens at once or from the event loop.
        QTRY_VERIFY(popup.menu().isVisible());
        QCOMPARE(popup.menu().actions().size(), 1);
        QCOMPARE(popup.menu().actions().front()->text(), QStringLiteral("نسخ"));
        // Triggers the action itself without the mouse, which tests the link from the item to its
        // function and not the menu's own handling.
        popup.menu().actions().front()->trigger();
        QCOMPARE(copies, 1);
        popup.menu().close();
    }
};

KITAB_UI_TEST_MAIN(Controls)
#include "controls_test.moc"
