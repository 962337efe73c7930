// SPDX-License-Identifier: MIT
#include "platform/ui/BoxSwitch.h"

#include "platform/ui/Application.h"

#include <QAction>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPixmap>

namespace platform {

namespace {

// A dotted circle carrying a vowel mark, struck through: marks set aside.
QIcon marksSign(const QWidget& box)
{
    constexpr int side = 32;
    QPixmap picture(side, side);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    // The ink is read once, when the sign is made; a later palette change does not redraw it.
    const QColor ink = box.palette().color(QPalette::Text);
    QFont font = box.font();
    font.setPixelSize(22);
    painter.setFont(font);
    painter.setPen(ink);
    painter.drawText(picture.rect(), Qt::AlignCenter, QString::fromUtf8("\u25CC\u064E"));
    painter.setPen(QPen(QColor(200, 0, 0), 3));
    painter.drawLine(4, side - 4, side - 4, 4);
    return QIcon(picture);
}

} // namespace

void Switch::set(bool on)
{
    // Setting the value it already has emits nothing, so listeners hear real changes only.
    if (on == on_)
        return;
    on_ = on;
    emit changed(on_);
}

// The box is the parent, so this object and both actions go with it. The switch is held by
// reference and must outlive the box.
BoxSwitch::BoxSwitch(QLineEdit& box, Switch& setting, const BoxSwitchTexts& texts)
    : QObject(&box)
    , box_(box)
    , setting_(setting)
    , entry_(new QAction(QString::fromUtf8(texts.caption), this))
    , sign_(new QAction(marksSign(box), QString::fromUtf8(texts.caption), this))
    , onDescription_(QString::fromUtf8(texts.onDescription))
{
    entry_->setCheckable(true);
    entry_->setShortcut(QKeySequence(QString::fromUtf8(texts.key), QKeySequence::PortableText));
    entry_->setShortcutContext(Qt::WindowShortcut);
    entry_->setShortcutVisibleInContextMenu(true);
    // The key works wherever the focus is in the box's window.
    box_.window()->addAction(entry_);
    // QAction emits triggered for the user's choice or key, not for setChecked(), so show() can
    // update the entry without setting the switch again.
    connect(entry_, &QAction::triggered, this, [this](bool on) { Application::handle([&] { setting_.set(on); }); });
    connect(sign_, &QAction::triggered, this, [this] { setting_.set(false); });
    connect(&setting_, &Switch::changed, this, &BoxSwitch::show);

    box_.setContextMenuPolicy(Qt::CustomContextMenu);
    connect(&box_, &QWidget::customContextMenuRequested, this, &BoxSwitch::openMenu);
    box_.installEventFilter(this);
    // The signal reports changes only; a switch already on when the box is made has to be shown
    // here.
    if (setting_.isOn())
        show(true);
}

QMenu* BoxSwitch::makeMenu()
{
    QMenu* menu = box_.createStandardContextMenu();
    menu->setLayoutDirection(box_.layoutDirection());
    menu->addSeparator();
    // The menu lists the entry without owning it, so deleting the menu leaves the entry and its
    // key working.
    menu->addAction(entry_);
    return menu;
}

bool BoxSwitch::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress)
        return QObject::eventFilter(watched, event);
    // The menu keys the platform leaves as plain keys (its Menu key comes as
    // a menu request); X's context-menu key has no Qt name.
    constexpr quint32 contextMenuKeysym = 0x100811b6;
    const auto* key = static_cast<QKeyEvent*>(event);
    const bool menuKey = key->key() == Qt::Key_MenuKB || key->nativeVirtualKey() == contextMenuKeysym
        || (key->key() == Qt::Key_F10 && key->modifiers() == Qt::ShiftModifier);
    // False lets the box handle every other key as usual.
    if (!menuKey)
        return false;
    // A key press has no pointer position, so the menu opens at the text cursor, in the box's own
    // coordinates as openMenu() expects.
    openMenu(box_.inputMethodQuery(Qt::ImCursorRectangle).toRect().center());
    return true;
}

void BoxSwitch::openMenu(const QPoint& at)
{
    QMenu* menu = makeMenu();
    // popup() returns at once while the menu stays open, so the menu deletes itself on closing.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(box_.mapToGlobal(at));
}

void BoxSwitch::show(bool on)
{
    // Done before the early return, so the tick follows the switch even when the rest is already
    // up to date.
    entry_->setChecked(on);
    // A second pass with on true would save the combined description as the box's own, and turning
    // off could no longer restore it.
    if (on == shownOn_)
        return;
    shownOn_ = on;
    // Whatever the box said of itself before, it says again when off.
    if (on) {
        // Read at each turning on, so a description set while the switch was off is kept. With
        // "Search" as its own, the box says "Search", the Arabic comma, then the on text; with
        // none, the on text alone.
        ownDescription_ = box_.accessibleDescription();
        box_.setAccessibleDescription(
            ownDescription_.isEmpty() ? onDescription_ : ownDescription_ + QStringLiteral("، ") + onDescription_);
        box_.addAction(sign_, QLineEdit::LeadingPosition);
    } else {
        box_.setAccessibleDescription(ownDescription_);
        box_.removeAction(sign_);
    }
}

} // namespace platform
