// SPDX-License-Identifier: MIT
#include "platform/web/HtmlView.h"

#include "platform/richtext/FileBytes.h"
#include "platform/richtext/TextZoom.h"
#include "platform/web/LinkPolicy.h"
#include "platform/web/PageLayout.h"
#include "platform/web/PageSource.h"

#include <QDesktopServices>
#include <QImage>
#include <QPalette>
#include <QPointer>
#include <QTextDocument>

#include <memory>

namespace web {

HtmlView::HtmlView(QWidget* parent) : QTextBrowser(parent), zoom_(new richtext::TextZoom(*this))
{
    // Links are ours to follow: Qt's own following would open local files.
    setOpenLinks(false);
    setOpenExternalLinks(false);
    setFont(pageDefaultFont());
    // A browser's page colours, whatever the window around it uses.
    QPalette colours = palette();
    colours.setColor(QPalette::Base, Qt::white);
    colours.setColor(QPalette::Text, Qt::black);
    colours.setColor(QPalette::Link, Qt::blue);
    colours.setColor(QPalette::LinkVisited, QColor(128, 0, 128));
    setPalette(colours);
    connect(this, &QTextBrowser::anchorClicked, this, &HtmlView::followLink);
}

HtmlView::~HtmlView() = default;

void HtmlView::navigate(const std::string& path)
{
    showPage(richtext::readFileBytes(path));
}

void HtmlView::navigate(const platform::PrivateFolder& folder, std::string_view name)
{
    showPage(richtext::readFileBytes(folder, name));
}

// The page is built and settled apart from the view: a document the view
// lays out would be laid out again at every step, three times slower.
void HtmlView::showPage(const std::string& bytes)
{
    auto page = std::make_unique<QTextDocument>(this);
    page->setUndoRedoEnabled(false);
    page->setDefaultFont(font());
    page->setDocumentMargin(8); // a browser's margin around the page
    loadPage(*page, bytes);

    const QPointer<QTextDocument> old = document();
    zoom_->apply(*page);
    setDocument(page.release());
    // The text control deletes the document it made itself; ours we delete.
    if (old && old->parent() == this)
        delete old.data();
}

// Style sheets, pictures and frames from outside the page stay unread. An
// empty answer keeps the document from reading local files itself; a
// picture (a background) must be one, blank, or Qt's image handler opens
// the name as a file.
QVariant HtmlView::loadResource(int type, const QUrl&)
{
    if (type == QTextDocument::ImageResource) {
        QImage blank(1, 1, QImage::Format_ARGB32);
        blank.fill(Qt::transparent);
        return blank;
    }
    return QByteArray();
}

// The view never replaces its page by one a link or a history key names.
void HtmlView::doSetSource(const QUrl&, QTextDocument::ResourceType)
{
}

void HtmlView::followLink(const QUrl& url)
{
    switch (linkAction(url)) {
    case LinkAction::OpenOutside:
        QDesktopServices::openUrl(outsideUrl(url));
        break;
    case LinkAction::ScrollToAnchor:
        scrollToAnchor(url.fragment());
        break;
    case LinkAction::Nothing:
        break;
    }
}

} // namespace web
