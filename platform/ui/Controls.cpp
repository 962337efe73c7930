// SPDX-License-Identifier: MIT
#include "platform/ui/Controls.h"

#include "platform/ui/Application.h"

#include "FontFaces.h" // written from the list of fonts

#include <QAbstractScrollArea>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyledItemDelegate>

namespace platform {

namespace {
// Every entry of a list is as high as the list says: one height for all,
// not a size stored with each of thousands of entries.
class EntryHeight : public QStyledItemDelegate {
public:
    explicit EntryHeight(ListBox& list) : QStyledItemDelegate(&list), list_(list) {}

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        return {QStyledItemDelegate::sizeHint(option, index).width(), list_.itemHeight()};
    }

    // The style's own frame round the focused entry is too faint to see; this
    // one is drawn in the list's text colour.
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QStyleOptionViewItem entry(option);
        const bool focused = entry.state.testFlag(QStyle::State_HasFocus);
        entry.state &= ~QStyle::State_HasFocus;
        QStyledItemDelegate::paint(painter, entry, index);
        if (!focused)
            return;
        painter->save();
        painter->setPen(option.palette.color(QPalette::Text));
        painter->setBrush(Qt::NoBrush);
        painter->drawRect(option.rect.adjusted(0, 0, -1, -1));
        painter->restore();
    }

private:
    const ListBox& list_;
};

// An entry that tells a screen reader where it stands in its list; its
// text stays what the list shows.
class Entry : public QListWidgetItem {
public:
    using QListWidgetItem::QListWidgetItem;

    QVariant data(int role) const override
    {
        if (role == Qt::AccessibleDescriptionRole) {
            const auto* list = static_cast<const ListBox*>(listWidget());
            if (list && !list->positionFormat().isEmpty())
                return list->positionFormat().arg(list->row(this) + 1).arg(list->count());
        }
        return QListWidgetItem::data(role);
    }
};

void setBaseColor(QWidget& widget, int bgr)
{
    QPalette palette = widget.palette();
    palette.setColor(QPalette::Base, colorFromBgr(bgr));
    widget.setPalette(palette);
}
} // namespace

QColor colorFromBgr(int bgr)
{
    return QColor(bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF);
}

QFont windowFont()
{
    // 8 points at 96 dpi, pinned in pixels so that the screen's dpi does not
    // change the windows' layout.
    QFont font;
    font.setFamilies({QString::fromLatin1(fonts::lastResort), QString::fromLatin1(fonts::arabicSans)});
    font.setPixelSize(11);
    return font;
}

ListBox::ListBox(QWidget* parent, const QRect& bounds)
    : QListWidget(parent)
{
    setGeometry(bounds);
    setLayoutDirection(Qt::RightToLeft);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setUniformItemSizes(true);
    setItemDelegate(new EntryHeight(*this));
}

void ListBox::setColor(int bgr)
{
    setBaseColor(*this, bgr);
}

void ListBox::setItemHeight(int pixels)
{
    itemHeight_ = pixels;
    doItemsLayout();
}

void ListBox::add(std::string_view text)
{
    addItem(new Entry(QString::fromUtf8(text)));
}

void ListBox::setPositionWords(std::string_view format)
{
    positionFormat_ = QString::fromUtf8(format);
}

void ListBox::addLines(std::span<const std::string> lines)
{
    QString text;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        // A search run's lines repeat within a chapter: they share one text.
        if (i == 0 || lines[i] != lines[i - 1])
            text = QString::fromUtf8(lines[i]);
        addItem(new Entry(text));
    }
}

std::string ListBox::itemText(int index) const
{
    const QListWidgetItem* entry = item(index);
    return entry ? entry->text().toStdString() : std::string();
}

void ListBox::clear()
{
    const QSignalBlocker quiet(this);
    QListWidget::clear();
    // The list lays its entries out later; lines added before then would
    // be shown from where the old ones were scrolled to.
    scrollToTop();
}

int ListBox::itemIndex() const
{
    const QListWidgetItem* entry = currentItem();
    return entry && entry->isSelected() ? currentRow() : -1;
}

void ListBox::setItemIndex(int index)
{
    const QSignalBlocker quiet(this);
    if (index < 0 || index >= count()) {
        setCurrentRow(-1);
        clearSelection();
        return;
    }
    setCurrentRow(index, QItemSelectionModel::ClearAndSelect);
    scrollToItem(item(index));
}

bool ListBox::startsAtFirstEntry(const QKeyEvent& key) const
{
    // With nothing selected the view's current entry may still be set (to
    // the first, on focus), and its move would pass over that entry.
    return (key.key() == Qt::Key_Down || key.key() == Qt::Key_Home) && key.modifiers() == Qt::NoModifier
        && itemIndex() < 0 && count() > 0;
}

void ListBox::fireClick()
{
    Application::handle(onClick);
}

void ListBox::mousePressEvent(QMouseEvent* event)
{
    // Only the left button selects; a right-click is for a pop-up menu.
    if (event->button() != Qt::LeftButton) {
        event->accept();
        return;
    }
    const int before = itemIndex();
    QListWidget::mousePressEvent(event);
    // A click on the entry already selected is a selection too.
    if (itemAt(event->position().toPoint()))
        fireClick();
    else if (itemIndex() != before)
        fireClick();
}

void ListBox::mouseMoveEvent(QMouseEvent* event)
{
    const int before = itemIndex();
    QListWidget::mouseMoveEvent(event);
    if (itemIndex() != before)
        fireClick();
}

void ListBox::mouseDoubleClickEvent(QMouseEvent* event)
{
    QListWidget::mouseDoubleClickEvent(event);
    if (event->button() == Qt::LeftButton)
        Application::handle(onDblClick);
}

void ListBox::keyPressEvent(QKeyEvent* event)
{
    if (startsAtFirstEntry(*event)) {
        event->accept();
        setItemIndex(0);
        fireClick();
        return;
    }
    if (event->key() == Qt::Key_Space && event->modifiers() == Qt::NoModifier && onDblClick) {
        // Space opens the selected entry as a double-click does.
        event->accept();
        if (itemIndex() >= 0)
            Application::handle(onDblClick);
        return;
    }
    const int before = itemIndex();
    QListWidget::keyPressEvent(event);
    if (itemIndex() != before)
        fireClick();
}

Edit::Edit(QWidget* parent, const QRect& bounds)
    : QLineEdit(parent)
{
    setGeometry(bounds);
    setLayoutDirection(Qt::RightToLeft);
    setMaxLength(maxEditLength);
    readRightToLeft();
}

// The widget's direction alone lets the line take its reading order from
// its first strong letter, so "13" or a Latin word would stand at the left;
// the line's own direction key fixes it for good.
void Edit::readRightToLeft()
{
    QKeyEvent rightToLeft(QEvent::KeyPress, Qt::Key_Direction_R, Qt::NoModifier);
    QLineEdit::keyPressEvent(&rightToLeft);
}

void Edit::setColor(int bgr)
{
    setBaseColor(*this, bgr);
}

std::string Edit::text() const
{
    return QLineEdit::text().toStdString();
}

void Edit::setText(std::string_view text)
{
    QLineEdit::setText(QString::fromUtf8(text));
}

PopupMenu::PopupMenu(QWidget* owner)
    : QObject(owner)
    , owner_(owner)
{
    menu_.setLayoutDirection(Qt::RightToLeft);
    owner->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(owner, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        // Scroll areas give the place in their viewport's coordinates.
        const auto* area = qobject_cast<QAbstractScrollArea*>(owner_);
        const QWidget* origin = area ? area->viewport() : owner_;
        menu_.popup(origin->mapToGlobal(at));
    });
}

void PopupMenu::addItem(std::string_view caption, std::function<void()> onClick)
{
    QAction* action = menu_.addAction(QString::fromUtf8(caption));
    connect(action, &QAction::triggered, this, [handler = std::move(onClick)] { Application::handle(handler); });
}

} // namespace platform
