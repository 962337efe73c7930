// SPDX-License-Identifier: MIT
#include "platform/ui/Controls.h"

#include "platform/ui/Application.h"

#include "FontFaces.h" // written from the list of fonts

#include <QAbstractListModel>
#include <QAbstractScrollArea>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyledItemDelegate>

#include <algorithm>
#include <iterator>
#include <vector>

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

// The entries as runs of equal lines, each text held once: a search run
// lists thousands, one line per hit, the same line for all of a chapter's.
class ListEntries : public QAbstractListModel {
public:
    explicit ListEntries(ListBox& list) : QAbstractListModel(&list), list_(list) {}

    int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : count_; }

    QVariant data(const QModelIndex& index, int role) const override
    {
        if (!index.isValid() || index.row() >= count_)
            return {};
        if (role == Qt::DisplayRole || role == Qt::EditRole)
            return text(index.row());
        // A screen reader hears the entry's place.
        if (role == Qt::AccessibleDescriptionRole && !list_.positionFormat().isEmpty())
            return list_.positionFormat().arg(index.row() + 1).arg(count_);
        return {};
    }

    Qt::ItemFlags flags(const QModelIndex& index) const override
    {
        return index.isValid() ? Qt::ItemIsSelectable | Qt::ItemIsEnabled : Qt::NoItemFlags;
    }

    void append(std::span<const std::string> lines)
    {
        if (lines.empty())
            return;
        beginInsertRows({}, count_, count_ + int(lines.size()) - 1);
        for (std::size_t i = 0; i < lines.size(); ++i) {
            if (i == 0 || lines[i] != lines[i - 1])
                runs_.push_back({QString::fromUtf8(lines[i]), count_});
            ++count_;
        }
        endInsertRows();
    }

    void clear()
    {
        beginResetModel();
        runs_.clear();
        count_ = 0;
        endResetModel();
    }

    const QString& text(int row) const
    {
        // The last run that starts at or before the row.
        const auto after = std::upper_bound(runs_.begin(), runs_.end(), row,
                                            [](int r, const Run& run) { return r < run.first; });
        return std::prev(after)->text;
    }

private:
    struct Run {
        QString text;
        int first; // its first row
    };

    const ListBox& list_;
    std::vector<Run> runs_;
    int count_ = 0;
};

ListBox::ListBox(QWidget* parent, const QRect& bounds)
    : QListView(parent), entries_(new ListEntries(*this))
{
    setModel(entries_);
    setGeometry(bounds);
    setLayoutDirection(Qt::RightToLeft);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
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
    const std::string line(text);
    entries_->append({&line, 1});
}

void ListBox::setPositionWords(std::string_view format)
{
    positionFormat_ = QString::fromUtf8(format);
}

void ListBox::addLines(std::span<const std::string> lines)
{
    entries_->append(lines);
}

std::string ListBox::itemText(int index) const
{
    return index >= 0 && index < count() ? entries_->text(index).toStdString() : std::string();
}

int ListBox::count() const
{
    return entries_->rowCount();
}

QModelIndex ListBox::entry(int index) const
{
    return entries_->index(index, 0);
}

void ListBox::clear()
{
    const QSignalBlocker quiet(this);
    entries_->clear();
    // The list lays its entries out later; lines added before then would
    // be shown from where the old ones were scrolled to.
    scrollToTop();
}

int ListBox::itemIndex() const
{
    const QModelIndex current = currentIndex();
    return current.isValid() && selectionModel()->isSelected(current) ? current.row() : -1;
}

void ListBox::setItemIndex(int index)
{
    const QSignalBlocker quiet(this);
    if (index < 0 || index >= count()) {
        selectionModel()->clear();
        return;
    }
    selectionModel()->setCurrentIndex(entry(index), QItemSelectionModel::ClearAndSelect);
    scrollTo(entry(index));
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
    QListView::mousePressEvent(event);
    // A click on the entry already selected is a selection too.
    if (indexAt(event->position().toPoint()).isValid())
        fireClick();
    else if (itemIndex() != before)
        fireClick();
}

void ListBox::mouseMoveEvent(QMouseEvent* event)
{
    const int before = itemIndex();
    QListView::mouseMoveEvent(event);
    if (itemIndex() != before)
        fireClick();
}

void ListBox::mouseDoubleClickEvent(QMouseEvent* event)
{
    QListView::mouseDoubleClickEvent(event);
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
    QListView::keyPressEvent(event);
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
