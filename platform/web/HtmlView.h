// SPDX-License-Identifier: MIT
#pragma once

// The view an information page is shown in: a local HTML file, read whole,
// decoded by the character set it declares and shown as a browser shows
// it, scrolled by wheel and keys, its text selectable and copyable. A page
// is shown alone: nothing beside it is read, and its links can only hand a
// mail or web address to the user's own programs. The page keeps its own
// reading direction; the scroll bar stands on the side the view's layout
// direction, the window's by default, gives it.

#include <QTextBrowser>

#include <string>
#include <string_view>

namespace platform {
class PrivateFolder;
}

namespace richtext {
class TextZoom;
}

namespace web {

class HtmlView : public QTextBrowser {
    Q_OBJECT
public:
    explicit HtmlView(QWidget* parent = nullptr);
    ~HtmlView() override;

    // Shows the file at path, a plain path and not a URL, in place of what
    // the view showed, scrolled to its top. The file is closed on return.
    // Throws platform::Failure "Cannot open file %s" with the path when it
    // cannot be read; the view then shows what it showed before.
    void navigate(const std::string& path);
    // The same for the file <name> of a checked folder, read relative to
    // it, so that nothing put in the file's place since it was written is
    // shown; the failure names the file's full path.
    void navigate(const platform::PrivateFolder& folder, std::string_view name);

    // The text size the reader chose, kept from page to page.
    richtext::TextZoom& zoom() { return *zoom_; }

protected:
    QVariant loadResource(int type, const QUrl& name) override;
    void doSetSource(const QUrl& name, QTextDocument::ResourceType type) override;

private:
    richtext::TextZoom* zoom_;

    void showPage(const std::string& bytes);
    void followLink(const QUrl& url);
};

} // namespace web
