// SPDX-License-Identifier: MIT
#pragma once

// What Qt's HTML import leaves for a browser's reading of a page to be
// done on the built document.

#include <QFont>

#include <string_view>

class QTextDocument;

namespace web {

// The face and size a page's unstyled text is shown in: a browser's default
// serif, through the same font table as the reader.
QFont pageDefaultFont();

// The page file's bytes as the view shows them: prepared, parsed and
// settled. Should Qt's parser read the markup otherwise than the
// preparation and find tables deeper or more than it allows, the page is
// parsed again with its tables as lines, and failing that shown as text.
void loadPage(QTextDocument& document, std::string_view bytes);

// Takes out any picture, gives explicit left and right alignments their
// absolute sense, justifies the blocks the page justifies, lays out
// right-to-left tables from the right with their cells' padding beside
// their widths, maps the Windows
// font names the page asks for through the reader's font table, and lays
// out line ends as a browser does. Once per loaded page.
void settlePage(QTextDocument& document);

} // namespace web
