// SPDX-License-Identifier: MIT
#include "platform/keyboard/KeyboardLayout.h"

#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextEdit>
#include <QtTest>

using platform::KeyboardLayout;

namespace {

// XKB keycodes of the main block, row by row, left to right.
const QList<int> keycodes{
    49, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21,  // ` 1 .. 0 - =
    24, 25, 26, 27, 28, 29, 30, 31, 32, 33, 34, 35, 51,  // q .. p [ ] backslash
    38, 39, 40, 41, 42, 43, 44, 45, 46, 47, 48,          // a .. l ; '
    52, 53, 54, 55, 56, 57, 58, 59, 60, 61,              // z .. m , . /
};

// The same keys by their Qt codes on a US keyboard.
const QList<int> usKeys{
    Qt::Key_QuoteLeft, Qt::Key_1, Qt::Key_2, Qt::Key_3, Qt::Key_4, Qt::Key_5, Qt::Key_6,
    Qt::Key_7, Qt::Key_8, Qt::Key_9, Qt::Key_0, Qt::Key_Minus, Qt::Key_Equal,
    Qt::Key_Q, Qt::Key_W, Qt::Key_E, Qt::Key_R, Qt::Key_T, Qt::Key_Y, Qt::Key_U, Qt::Key_I,
    Qt::Key_O, Qt::Key_P, Qt::Key_BracketLeft, Qt::Key_BracketRight, Qt::Key_Backslash,
    Qt::Key_A, Qt::Key_S, Qt::Key_D, Qt::Key_F, Qt::Key_G, Qt::Key_H, Qt::Key_J, Qt::Key_K,
    Qt::Key_L, Qt::Key_Semicolon, Qt::Key_Apostrophe,
    Qt::Key_Z, Qt::Key_X, Qt::Key_C, Qt::Key_V, Qt::Key_B, Qt::Key_N, Qt::Key_M,
    Qt::Key_Comma, Qt::Key_Period, Qt::Key_Slash,
};

// One character for each key except B, which types lam and alef, so the 47 keys give 48
// characters. The string is compared whole; beyond B its positions no longer match the key lists.
const QString arabicPlain = QString::fromUtf8("ذ1234567890-=") + QString::fromUtf8("ضصثقفغعهخحجد\\") +
                            QString::fromUtf8("شسيبلاتنمكط") + QString::fromUtf8("ئءؤرلاىةوزظ");

// Written with escapes where the character is a lone vowel mark.
const QString arabicShifted =
    QString::fromUtf16(u"\u0651!@#$%^&*)(_+") +
    QString::fromUtf16(u"\u064E\u064B\u064F\u064C") + QString::fromUtf8("لإإ‘÷×؛<>|") +
    QString::fromUtf16(u"\u0650\u064D") + QString::fromUtf8("][لأأـ،/:\"") +
    QString::fromUtf16(u"~\u0652") + QString::fromUtf8("}{لآآ’,.؟");

// Holds copies of the values, because the events that the tests and the filter send are locals,
// gone once delivery ends.
struct Seen {
    int key;
    Qt::KeyboardModifiers modifiers;
    quint32 scanCode;
    QString text;
};

// Records the key presses a widget itself receives, after the application's
// filters have had them.
class KeySpy : public QObject {
public:
    // The widget is the parent and deletes the spy, so tests create one with new and never free
    // it.
    explicit KeySpy(QWidget* widget) : QObject(widget) { widget->installEventFilter(this); }

    QList<Seen> presses;

protected:
    // Returning false lets the widget handle the press as usual. Releases are not recorded, so one
    // key sent and delivered once gives one entry.
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress) {
            const auto& key = static_cast<const QKeyEvent&>(*event);
            presses.append({key.key(), key.modifiers(), key.nativeScanCode(), key.text()});
        }
        return false;
    }
};

// Sends a press and its release straight to the target. sendEvent runs the application's filters
// and the widget before it returns, so results can be checked at once. A scan code of 0 makes the
// filter go by the Qt key instead of the key's place.
void sendKey(QWidget* target, int key, Qt::KeyboardModifiers modifiers, quint32 scanCode,
             const QString& text)
{
    QKeyEvent press(QEvent::KeyPress, key, modifiers, scanCode, 0, 0, text);
    QCoreApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, key, modifiers, scanCode, 0, 0, text);
    QCoreApplication::sendEvent(target, &release);
}

// Plays a script of presses ("A+") and releases ("A-") of Alt, Shift, Ctrl
// and the letter X, with the modifiers as Qt reports them on X11: a press
// already carries its own modifier, a release no longer does. "M" is the Alt
// key as X11 reports it while Shift is held: Meta.
void play(QWidget* target, const QString& script)
{
    // Carried from step to step. "A+ S+ S- A-" is sent with Alt, then Alt and Shift, then Alt,
    // then nothing.
    Qt::KeyboardModifiers held;
    for (const QString& step : script.split(u' ', Qt::SkipEmptyParts)) {
        const bool press = step.endsWith(u'+');
        // A letter not listed below stays X without a modifier, the ordinary key that spoils a
        // switch.
        int key = Qt::Key_X;
        Qt::KeyboardModifier modifier = Qt::NoModifier;
        switch (step.front().unicode()) {
        case 'A': key = Qt::Key_Alt; modifier = Qt::AltModifier; break;
        case 'M': key = Qt::Key_Meta; modifier = Qt::MetaModifier; break;
        case 'S': key = Qt::Key_Shift; modifier = Qt::ShiftModifier; break;
        case 'C': key = Qt::Key_Control; modifier = Qt::ControlModifier; break;
        default: break;
        }
        // Set before the event is built, so a press includes its own modifier and a release lacks
        // it. For X the flag is NoModifier, which changes nothing.
        held.setFlag(modifier, press);
        QKeyEvent event(press ? QEvent::KeyPress : QEvent::KeyRelease, key, held, 0, 0, 0,
                        key == Qt::Key_X ? QStringLiteral("x") : QString());
        QCoreApplication::sendEvent(target, &event);
    }
}

// A real window with a text box that has the focus.
struct Window {
    // Declared before the box, which needs it as parent when it is constructed. The window deletes
    // the box.
    QWidget window;
    QLineEdit* edit = new QLineEdit(&window);

    // Activation may finish later than this constructor. Tests that send events directly to the
    // box need not wait for it; one that types through the window must.
    Window()
    {
        window.resize(320, 80);
        window.show();
        window.activateWindow();
        edit->setFocus();
    }
};

} // namespace

// Qt Test runs the slots in the order declared here and feeds each test the rows of the slot with
// the same name plus _data. The key filter and its on or off state belong to the application and
// outlast each test, so tests that need Arabic activate it themselves instead of relying on what
// ran before.
class TestKeyboardLayout : public QObject {
    Q_OBJECT

private slots:
    // Runs first: activation lasts for the rest of the run.
    void nothingMappedBeforeActivation();
    void activateKeepsStateForOtherIdentifiers_data();
    void activateKeepsStateForOtherIdentifiers();
    void wholeLayout_data();
    void wholeLayout();
    void keyPlaceWinsOverSystemLayout_data();
    void keyPlaceWinsOverSystemLayout();
    void keysPassUntouched_data();
    void keysPassUntouched();
    void typingThroughTheWindow();
    void editingOfTheTextBox();
    void textWidgets_data();
    void textWidgets();
    void altShiftSwitches_data();
    void altShiftSwitches();
    void inputMethodCommitPassesUnchanged();
};

// Tries identifiers close to the real one: shortened, padded, or with another digit. The match is
// on the whole string, so no filter gets installed and the state reads as inactive.
void TestKeyboardLayout::nothingMappedBeforeActivation()
{
    Window w;
    for (const char* identifier : {"", "00000409", "401", "0000401", "00000401 ", "00010401"})
        KeyboardLayout::activate(QString::fromLatin1(identifier));
    QVERIFY(!KeyboardLayout::isArabicActive());

    // Both routes must stay Latin: clicks known by their Qt key, and a press with keycode 43,
    // which the layout would turn into alef.
    QTest::keyClicks(w.edit, "hgsghl");
    sendKey(w.edit, Qt::Key_X, Qt::NoModifier, 43, QStringLiteral("h"));
    QCOMPARE(w.edit->text(), QStringLiteral("hgsghlh"));
}

void TestKeyboardLayout::activateKeepsStateForOtherIdentifiers_data()
{
    QTest::addColumn<bool>("systemLayoutFirst");
    QTest::newRow("Arabic active") << false;
    QTest::newRow("switched to the system layout") << true;
}

// An unknown identifier must leave the state alone in both positions, on and off, while the Arabic
// one sets it on rather than toggling it.
void TestKeyboardLayout::activateKeepsStateForOtherIdentifiers()
{
    QFETCH(bool, systemLayoutFirst);
    Window w;
    KeyboardLayout::activate(KeyboardLayout::arabic);
    // Shift pressed while Alt is held arms the switch, and its release completes it; the release
    // of Alt then finds it disarmed.
    if (systemLayoutFirst)
        play(w.edit, "A+ S+ S- A-");
    QCOMPARE(KeyboardLayout::isArabicActive(), !systemLayoutFirst);

    KeyboardLayout::activate(QStringLiteral("00000409"));
    KeyboardLayout::activate(QString());
    QCOMPARE(KeyboardLayout::isArabicActive(), !systemLayoutFirst);

    // In the first row Arabic is on already and must stay on; in the second this brings it back
    // after the switch to the system's layout.
    KeyboardLayout::activate(KeyboardLayout::arabic);
    QVERIFY(KeyboardLayout::isArabicActive());
    QTest::keyClick(w.edit, Qt::Key_H);
    QCOMPARE(w.edit->text(), QString::fromUtf8("ا"));
}

// Covers the layout table by both of its lookups, with and without Shift. Within a row scanCodes
// and keys must have the same length, as one index walks both.
void TestKeyboardLayout::wholeLayout_data()
{
    QTest::addColumn<QList<int>>("scanCodes");
    QTest::addColumn<QList<int>>("keys");
    QTest::addColumn<bool>("shift");
    QTest::addColumn<QString>("expected");

    // By keycode, the Qt key is a decoy that must not be used.
    const QList<int> decoys(keycodes.size(), Qt::Key_X);
    // Zero means no keycode, which sends the filter to the lookup by US key.
    const QList<int> none(keycodes.size(), 0);
    QTest::newRow("keycodes") << keycodes << decoys << false << arabicPlain;
    QTest::newRow("keycodes, Shift") << keycodes << decoys << true << arabicShifted;
    QTest::newRow("US keys") << none << usKeys << false << arabicPlain;
    QTest::newRow("US keys, Shift") << none << usKeys << true << arabicShifted;

    // A shifted key may come with its shifted US symbol as its Qt key.
    const QList<int> symbols{Qt::Key_AsciiTilde, Qt::Key_Exclam, Qt::Key_ParenLeft,
                             Qt::Key_ParenRight, Qt::Key_Underscore, Qt::Key_Plus,
                             Qt::Key_BraceLeft, Qt::Key_BraceRight, Qt::Key_Bar, Qt::Key_Colon,
                             Qt::Key_QuoteDbl, Qt::Key_Less, Qt::Key_Greater, Qt::Key_Question};
    // The parentheses come out mirrored, and the braces give < and >. Less and Greater give the
    // comma and the full stop, the shifted characters of their keys.
    QTest::newRow("US shifted symbols") << QList<int>(symbols.size(), 0) << symbols << true
                                        << QString::fromUtf16(u"\u0651!)(_+<>|:\",.\u061F");
}

// Types the whole row of keys into one box and compares the result once, so a key that is skipped,
// doubled or out of order shows up as well.
void TestKeyboardLayout::wholeLayout()
{
    QFETCH(QList<int>, scanCodes);
    QFETCH(QList<int>, keys);
    QFETCH(bool, shift);
    QFETCH(QString, expected);

    Window w;
    KeyboardLayout::activate(KeyboardLayout::arabic);
    const Qt::KeyboardModifiers modifiers = shift ? Qt::ShiftModifier : Qt::NoModifier;
    for (qsizetype i = 0; i < keys.size(); ++i)
        sendKey(w.edit, keys[i], modifiers, quint32(scanCodes[i]), QStringLiteral("x"));
    QCOMPARE(w.edit->text(), expected);
}

// Each row gives the system's idea of a key beside its physical place. The casts to int are needed
// because the type of each value must match its column's.
void TestKeyboardLayout::keyPlaceWinsOverSystemLayout_data()
{
    QTest::addColumn<int>("scanCode");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QString>("systemText");
    QTest::addColumn<QString>("expected");

    QTest::newRow("AZERTY a on the q key") << 24 << int(Qt::Key_A) << 0 << "a" << QString::fromUtf8("ض");
    QTest::newRow("Dvorak ' on the q key") << 24 << int(Qt::Key_Apostrophe) << 0 << "'" << QString::fromUtf8("ض");
    // On AZERTY this key gives & without Shift. The filter reads the Shift modifier, not the
    // character, and so takes the plain column, the digit 1.
    QTest::newRow("AZERTY & on the 1 key") << 10 << int(Qt::Key_Ampersand) << 0 << "&" << "1";
    QTest::newRow("German z on the y key") << 29 << int(Qt::Key_Z) << 0 << "z" << QString::fromUtf8("غ");
    QTest::newRow("Russian letter on the f key") << 41 << 0x0410 << 0 << QString::fromUtf8("а")
                                                 << QString::fromUtf8("ب");
    // A capital T without the Shift modifier is still the plain key: feh, not the shifted pair.
    QTest::newRow("Caps Lock on, no Shift") << 28 << int(Qt::Key_T) << 0 << "T" << QString::fromUtf8("ف");
    QTest::newRow("Shift+T, two letters") << 28 << int(Qt::Key_T) << int(Qt::ShiftModifier) << "T"
                                          << QString::fromUtf8("لإ");
    // With scan code 0, this row reaches a two-letter key through its Qt code.
    QTest::newRow("Shift+G, two letters") << 0 << int(Qt::Key_G) << int(Qt::ShiftModifier) << "G"
                                          << QString::fromUtf8("لأ");
}

void TestKeyboardLayout::keyPlaceWinsOverSystemLayout()
{
    QFETCH(int, scanCode);
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(QString, systemText);
    QFETCH(QString, expected);

    Window w;
    KeyboardLayout::activate(KeyboardLayout::arabic);
    // Installed on the box itself, so it sees what is left after the application's filter: the
    // copy with the Arabic text.
    auto* spy = new KeySpy(w.edit);
    const auto mods = Qt::KeyboardModifiers(modifiers);
    sendKey(w.edit, key, mods, quint32(scanCode), systemText);

    QCOMPARE(w.edit->text(), expected);
    // One press, the same key apart from its text.
    QCOMPARE(spy->presses.size(), 1);
    QCOMPARE(spy->presses[0].key, key);
    QCOMPARE(spy->presses[0].modifiers, mods);
    QCOMPARE(spy->presses[0].scanCode, quint32(scanCode));
    QCOMPARE(spy->presses[0].text, expected);
}

// The rows cover the separate reasons to leave a key alone: a Ctrl, Alt, Meta or keypad modifier,
// a control character or no text, a keycode outside the layout, and text that is Arabic already.
void TestKeyboardLayout::keysPassUntouched_data()
{
    QTest::addColumn<int>("scanCode");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QString>("text");

    const int ctrl = Qt::ControlModifier;
    const int keypad = Qt::KeypadModifier;
    QTest::newRow("Backspace") << 22 << int(Qt::Key_Backspace) << 0 << "\b";
    QTest::newRow("Return") << 36 << int(Qt::Key_Return) << 0 << "\r";
    QTest::newRow("keypad Enter") << 104 << int(Qt::Key_Enter) << keypad << "\r";
    QTest::newRow("Tab") << 23 << int(Qt::Key_Tab) << 0 << "\t";
    QTest::newRow("Escape") << 9 << int(Qt::Key_Escape) << 0 << "\x1b";
    QTest::newRow("Left") << 113 << int(Qt::Key_Left) << 0 << "";
    QTest::newRow("Shift+Right") << 114 << int(Qt::Key_Right) << int(Qt::ShiftModifier) << "";
    QTest::newRow("Home") << 110 << int(Qt::Key_Home) << 0 << "";
    QTest::newRow("Ctrl+A by keycode") << 38 << int(Qt::Key_A) << ctrl << "\x01";
    // Here the text is a plain letter, so only the Ctrl modifier can hold the key back; the row
    // above would also be stopped by its control character.
    QTest::newRow("Ctrl+A by key, letter text") << 0 << int(Qt::Key_A) << ctrl << "a";
    QTest::newRow("Ctrl+Shift+Z") << 52 << int(Qt::Key_Z) << int(ctrl | Qt::ShiftModifier) << "\x1a";
    QTest::newRow("Alt+F") << 41 << int(Qt::Key_F) << int(Qt::AltModifier) << "f";
    QTest::newRow("Meta+H") << 0 << int(Qt::Key_H) << int(Qt::MetaModifier) << "h";
    // A printable character with no modifier: it gets as far as the table, and passes because
    // keycode 65 is not in it.
    QTest::newRow("space") << 65 << int(Qt::Key_Space) << 0 << " ";
    QTest::newRow("keypad 1") << 87 << int(Qt::Key_1) << keypad << "1";
    // Without the keypad modifier this would be the main block's slash key and type zah.
    QTest::newRow("keypad / by key") << 0 << int(Qt::Key_Slash) << keypad << "/";
    QTest::newRow("dead key") << 48 << int(Qt::Key_Dead_Acute) << 0 << "";
    QTest::newRow("Arabic from the system") << 43 << 0x0627 << 0 << QString::fromUtf8("ا");
    // The table has lam and alef as two characters for this key with Shift. The system's single
    // presentation form must not be replaced by them.
    QTest::newRow("Arabic presentation form") << 28 << 0xFEF9 << int(Qt::ShiftModifier)
                                              << QString::fromUtf16(u"\uFEF9");
    QTest::newRow("Arabic without keycode") << 0 << int(Qt::Key_unknown) << 0 << QString::fromUtf8("ب");
}

// Compares what the box received, not its contents, because several of these keys edit or select:
// Backspace, for one, takes the c off "abc".
void TestKeyboardLayout::keysPassUntouched()
{
    QFETCH(int, scanCode);
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(QString, text);

    Window w;
    KeyboardLayout::activate(KeyboardLayout::arabic);
    w.edit->setText(QStringLiteral("abc"));
    auto* spy = new KeySpy(w.edit);
    sendKey(w.edit, key, Qt::KeyboardModifiers(modifiers), quint32(scanCode), text);

    QCOMPARE(spy->presses.size(), 1);
    QCOMPARE(spy->presses[0].key, key);
    QCOMPARE(spy->presses[0].modifiers, Qt::KeyboardModifiers(modifiers));
    QCOMPARE(spy->presses[0].text, text);
}

// Here the key goes to the native window and Qt passes it on to the focused box. The filter thus
// meets the same press more than once, yet each letter must be typed once.
void TestKeyboardLayout::typingThroughTheWindow()
{
    Window w;
    // Without an active window the box may not have the focus, and the keys would not arrive
    // there.
    QVERIFY(QTest::qWaitForWindowActive(&w.window));
    KeyboardLayout::activate(KeyboardLayout::arabic);
    // The platform's route: the window, then its focused text box.
    for (char c : QByteArray("hgsghl ugd;l"))
        QTest::keyClick(w.window.windowHandle(), c);
    // The semicolon key is a letter here, kaf, and the space passes through unchanged because the
    // layout does not have it.
    QCOMPARE(w.edit->text(), QString::fromUtf8("السلام عليكم"));
}

// Follows selection, cursor and undo through translated keys, to show that the box treats the
// Arabic text as its own typing.
void TestKeyboardLayout::editingOfTheTextBox()
{
    Window w;
    KeyboardLayout::activate(KeyboardLayout::arabic);
    w.edit->setText(QStringLiteral("abc"));

    QTest::keyClick(w.edit, Qt::Key_A, Qt::ControlModifier);
    QCOMPARE(w.edit->selectedText(), QStringLiteral("abc"));
    // The first letter replaces the selected "abc"; the rest follow it: l, v, p, f, h give meem,
    // reh, hah, beh, alef.
    QTest::keyClicks(w.edit, "lvpfh");
    QCOMPARE(w.edit->text(), QString::fromUtf8("مرحبا"));

    QTest::keyClick(w.edit, Qt::Key_Home);
    // One press of B inserts lam and alef at the start, so the cursor moves from 0 to 2.
    QTest::keyClick(w.edit, Qt::Key_B);
    QCOMPARE(w.edit->text(), QString::fromUtf8("لامرحبا"));
    QCOMPARE(w.edit->cursorPosition(), 2);

    // Two presses are needed, as each removes one character of the pair.
    QTest::keyClick(w.edit, Qt::Key_Backspace);
    QTest::keyClick(w.edit, Qt::Key_Backspace);
    QCOMPARE(w.edit->text(), QString::fromUtf8("مرحبا"));

    // setText also clears the undo history, so the undo below can only reach the typing that comes
    // after it.
    w.edit->setText(QStringLiteral("x"));
    QTest::keyClick(w.edit, Qt::Key_T, Qt::ShiftModifier);
    QCOMPARE(w.edit->text(), QString::fromUtf8("xلإ"));
    // Both characters arrived as the text of one key press, so one undo takes them away together.
    QTest::keyClick(w.edit, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(w.edit->text(), QStringLiteral("x"));
}

void TestKeyboardLayout::textWidgets_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("readOnly");
    QTest::addColumn<bool>("typesArabic");

    QTest::newRow("line edit") << "QLineEdit" << false << true;
    QTest::newRow("read-only line edit") << "QLineEdit" << true << false;
    QTest::newRow("text edit") << "QTextEdit" << false << true;
    QTest::newRow("read-only text edit") << "QTextEdit" << true << false;
    QTest::newRow("plain text edit") << "QPlainTextEdit" << false << true;
    QTest::newRow("read-only plain text edit") << "QPlainTextEdit" << true << false;
    QTest::newRow("button") << "QPushButton" << false << false;
}

// Builds the widget named by the row and looks at the press it receives, which works for the
// button too, though it has no text to type into.
void TestKeyboardLayout::textWidgets()
{
    QFETCH(QString, kind);
    QFETCH(bool, readOnly);
    QFETCH(bool, typesArabic);

    // Owns the widget made below and deletes it on leaving the test.
    QWidget window;
    QWidget* target = nullptr;
    if (kind == u"QLineEdit") {
        auto* edit = new QLineEdit(&window);
        edit->setReadOnly(readOnly);
        target = edit;
    } else if (kind == u"QTextEdit") {
        auto* edit = new QTextEdit(&window);
        edit->setReadOnly(readOnly);
        target = edit;
    } else if (kind == u"QPlainTextEdit") {
        auto* edit = new QPlainTextEdit(&window);
        edit->setReadOnly(readOnly);
        target = edit;
    } else {
        target = new QPushButton(&window);
    }
    window.show();
    target->setFocus();
    KeyboardLayout::activate(KeyboardLayout::arabic);

    auto* spy = new KeySpy(target);
    // A press by Qt key alone. The text must be alef in an editable box and stay "h" in a
    // read-only one or a button.
    sendKey(target, Qt::Key_H, Qt::NoModifier, 0, QStringLiteral("h"));
    QCOMPARE(spy->presses.size(), 1);
    QCOMPARE(spy->presses[0].text, typesArabic ? QString::fromUtf8("ا") : QStringLiteral("h"));
}

// The switches column tells whether the layout in use differs at the end of the script, not
// whether a switch took place along the way.
void TestKeyboardLayout::altShiftSwitches_data()
{
    QTest::addColumn<QString>("script");
    QTest::addColumn<bool>("switches");

    QTest::newRow("Alt, then Shift") << "A+ S+ S- A-" << true;
    // Shift is down when M is pressed, so Meta counts as the Alt key and arms the switch; its
    // release completes it.
    QTest::newRow("Shift, then Alt as X11 reports it") << "S+ M+ M- S-" << true;
    QTest::newRow("Shift, then Alt") << "S+ A+ A- S-" << true;
    QTest::newRow("Alt released first") << "A+ S+ A- S-" << true;
    // Two complete switches cancel out, so Arabic is on again.
    QTest::newRow("twice") << "A+ S+ S- A- S+ M+ M- S-" << false;
    // The press of X disarms the switch, and the releases that follow cannot arm it again.
    QTest::newRow("a key in between") << "A+ S+ X+ X- S- A-" << false;
    QTest::newRow("Ctrl held, Alt first") << "C+ A+ S+ S- A- C-" << false;
    QTest::newRow("Ctrl held, Shift first") << "C+ S+ M+ M- S- C-" << false;
    // Ctrl disarms the switch like any other key, although it is released before Alt and Shift
    // are.
    QTest::newRow("Ctrl pressed in between") << "A+ S+ C+ C- S- A-" << false;
    QTest::newRow("Alt alone") << "A+ A-" << false;
    QTest::newRow("Shift alone") << "S+ S-" << false;
    // Meta stands for Alt only while Shift is held; alone it never arms the switch.
    QTest::newRow("Meta alone") << "M+ M-" << false;
    // Shift is up again before Alt is pressed, so the two never count as held together.
    QTest::newRow("Shift+X, then Alt alone") << "S+ X+ X- S- A+ A-" << false;
}

// Activation puts every row in the same starting state, which lets switches be read directly as
// Arabic being off after the script.
void TestKeyboardLayout::altShiftSwitches()
{
    QFETCH(QString, script);
    QFETCH(bool, switches);

    Window w;
    KeyboardLayout::activate(KeyboardLayout::arabic);
    play(w.edit, script);
    QCOMPARE(KeyboardLayout::isArabicActive(), !switches);

    // A script with an X may have typed something into the box.
    w.edit->clear();
    QTest::keyClicks(w.edit, "lvpfh");
    // Typing confirms that the reported state is the one the filter acts on.
    QCOMPARE(w.edit->text(), switches ? QStringLiteral("lvpfh") : QString::fromUtf8("مرحبا"));

    // And back.
    play(w.edit, "A+ S+ S- A-");
    // One more switch reverses whichever state the script left. Rows that did not switch thus end
    // with Arabic off, and the next test has to activate it again.
    QCOMPARE(KeyboardLayout::isArabicActive(), switches);
}

// Input methods deliver text in events of their own, which the filter passes on because it handles
// only key presses and releases.
void TestKeyboardLayout::inputMethodCommitPassesUnchanged()
{
    Window w;
    KeyboardLayout::activate(KeyboardLayout::arabic);

    // The preedit is provisional text, shown but not part of the box's contents; the commit below
    // puts "abc" in its place.
    QInputMethodEvent preedit(QStringLiteral("ab"), {});
    QCoreApplication::sendEvent(w.edit, &preedit);
    QInputMethodEvent commit;
    commit.setCommitString(QStringLiteral("abc"));
    QCoreApplication::sendEvent(w.edit, &commit);
    QCOMPARE(w.edit->text(), QStringLiteral("abc"));

    // The filter is still on after the commit: the next key press adds an alef.
    QTest::keyClick(w.edit, Qt::Key_H);
    QCOMPARE(w.edit->text(), QString::fromUtf8("abcا"));
}

// Supplies main with the application object, which activation needs to own and install the filter.
QTEST_MAIN(TestKeyboardLayout)
#include "keyboard_layout_test.moc"
