// SPDX-License-Identifier: MIT
#include "platform/keyboard/KeyFilter.h"

#include "platform/keyboard/Arabic101.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScopedValueRollback>
#include <QTextEdit>

#include <algorithm>

namespace platform {
namespace {

bool typesText(QObject* target)
{
    if (const auto* edit = qobject_cast<QLineEdit*>(target))
        return !edit->isReadOnly();
    if (const auto* edit = qobject_cast<QTextEdit*>(target))
        return !edit->isReadOnly();
    if (const auto* edit = qobject_cast<QPlainTextEdit*>(target))
        return !edit->isReadOnly();
    return false;
}

bool isArabicScript(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= 0x0600 && u <= 0x06FF) || (u >= 0x0750 && u <= 0x077F) ||
           (u >= 0x08A0 && u <= 0x08FF) || (u >= 0xFB50 && u <= 0xFDFF) ||
           (u >= 0xFE70 && u <= 0xFEFF);
}

// The Arabic text for a key press, or an empty string where the key keeps
// what the system's layout made of it.
QString arabicTextFor(const QKeyEvent& key)
{
    const Qt::KeyboardModifiers modifiers = key.modifiers();
    // Shortcuts, and the keypad, which the layout leaves alone.
    if (modifiers & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier | Qt::KeypadModifier))
        return QString();
    const QString text = key.text();
    // No text: a dead key or an editing key. Control characters: Enter,
    // Backspace, Tab, Escape.
    if (text.isEmpty() || text.front().unicode() < 0x20 || text.front().unicode() == 0x7F)
        return QString();
    // The system's own layout already types Arabic.
    if (std::any_of(text.begin(), text.end(), isArabicScript))
        return QString();
    const bool shift = modifiers & Qt::ShiftModifier;
    if (key.nativeScanCode() != 0)
        return Arabic101::textAtKeycode(key.nativeScanCode(), shift);
    return Arabic101::textForUsKey(key.key(), shift);
}

// With Shift held, X11's and Wayland's usual keymaps report the Alt key as
// Meta (its shifted keysym), modifier included.
bool isAltKey(int key) { return key == Qt::Key_Alt || key == Qt::Key_Meta; }

} // namespace

bool AltShiftSwitch::observe(const QKeyEvent& key)
{
    if (key.isAutoRepeat())
        return false;
    if (key.type() == QEvent::KeyPress) {
        // Only the other key of the pair is certain to show in the
        // modifiers: platforms differ on whether a modifier key's own press
        // already carries its modifier.
        const Qt::KeyboardModifiers held = key.modifiers();
        const bool ctrl = held & Qt::ControlModifier;
        if (isAltKey(key.key()))
            armed_ = (held & Qt::ShiftModifier) && !ctrl;
        else if (key.key() == Qt::Key_Shift)
            armed_ = (held & Qt::AltModifier) && !ctrl;
        else
            armed_ = false;
        return false;
    }
    if (key.type() == QEvent::KeyRelease && armed_ &&
        (isAltKey(key.key()) || key.key() == Qt::Key_Shift)) {
        armed_ = false;
        return true;
    }
    return false;
}

KeyFilter::KeyFilter(QObject* parent) : QObject(parent) {}

bool KeyFilter::eventFilter(QObject* watched, QEvent* event)
{
    if (retyping_ || (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease))
        return false;
    auto& key = static_cast<QKeyEvent&>(*event);
    // A key event reaches the filter once for the window and once for each
    // widget it is offered to; the switch sees the same key alike each time.
    if (switch_.observe(key))
        arabic_ = !arabic_;
    if (event->type() == QEvent::KeyPress && arabic_ && typesText(watched))
        return retype(watched, key);
    return false;
}

bool KeyFilter::retype(QObject* target, QKeyEvent& key)
{
    const QString arabic = arabicTextFor(key);
    if (arabic.isEmpty() || arabic == key.text())
        return false;
    QKeyEvent copy(key.type(), key.key(), key.modifiers(), key.nativeScanCode(),
                   key.nativeVirtualKey(), key.nativeModifiers(), arabic, key.isAutoRepeat(),
                   quint16(key.count()), key.device());
    copy.setTimestamp(key.timestamp());
    {
        const QScopedValueRollback guard(retyping_, true);
        QCoreApplication::sendEvent(target, &copy);
    }
    // The copy has made its own way, parents included; the original stops
    // here rather than follow it up the chain with its Latin text.
    key.accept();
    return true;
}

} // namespace platform
