// SPDX-License-Identifier: MIT
#pragma once

#include <QColor>
#include <QFont>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QRect>

#include <functional>
#include <span>
#include <string>
#include <string_view>

namespace platform {

// A colour in the form 0x00BBGGRR: red in the low byte, blue in the third.
QColor colorFromBgr(int bgr);

// The font of the windows' controls: 8 points at 96 dpi, pinned in pixels,
// a sans face with Arabic glyphs.
QFont windowFont();

class ListEntries;

// A right-to-left, single-selection list of UTF-8 entries.
class ListBox : public QListView {
    Q_OBJECT
public:
    ListBox(QWidget* parent, const QRect& bounds);

    // A selection the user makes: a click on an entry, or each move of the
    // selection with the keyboard (the first Down or Home selects the first
    // entry). Never fired by setItemIndex().
    std::function<void()> onClick;
    // A double-click, or Space on the selected entry.
    std::function<void()> onDblClick;

    void setColor(int bgr);
    void setItemHeight(int pixels);  // of every entry
    int itemHeight() const { return itemHeight_; }

    void add(std::string_view text);
    // Many entries in one insertion: a search run lists thousands.
    void addLines(std::span<const std::string> lines);
    std::string itemText(int index) const;

    // How a screen reader hears an entry's place, from its number counted
    // from 1 (%1) and the count (%2); empty, the default: not at all.
    void setPositionWords(std::string_view format);
    const QString& positionFormat() const { return positionFormat_; }
    void clear();
    int count() const;
    // Entry index of the view's model, for those who click on it.
    QModelIndex entry(int index) const;

    // The selected entry, -1 for none. Setting it scrolls it into view.
    int itemIndex() const;
    void setItemIndex(int index);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    bool startsAtFirstEntry(const QKeyEvent& key) const;
    void fireClick();

    ListEntries* entries_;
    int itemHeight_ = 13;
    QString positionFormat_;
};

// What an edit box holds at most, the classic limit of a one-line box. No
// query comes near it, and a box holding a pasted million characters would
// shape them all at every repaint.
inline constexpr int maxEditLength = 32'767;

// A right-to-left one-line edit box of at most maxEditLength characters;
// typing or pasting beyond it is cut off there. Whatever it holds reads
// right to left from its right edge, digits and Latin letters first too.
class Edit : public QLineEdit {
    Q_OBJECT
public:
    Edit(QWidget* parent, const QRect& bounds);

    void setColor(int bgr);
    std::string text() const;
    void setText(std::string_view text);

private:
    void readRightToLeft();
};

// A pop-up menu opened by a right-click (or the menu key) on its owner.
class PopupMenu : public QObject {
    Q_OBJECT
public:
    explicit PopupMenu(QWidget* owner);

    void addItem(std::string_view caption, std::function<void()> onClick);
    QMenu& menu() { return menu_; }

private:
    QWidget* owner_;
    QMenu menu_;
};

} // namespace platform
