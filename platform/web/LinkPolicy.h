#pragma once

// What following a link in a page may do. A page is shown alone: it can
// hand a mail or web address to the user's own programs, or move within
// itself, and nothing else.

class QUrl;

namespace web {

enum class LinkAction {
    Nothing,         // other schemes, files beside the page or anywhere else
    OpenOutside,     // mailto, http, https: the user's default application
    ScrollToAnchor,  // "#name" within the page
};

LinkAction linkAction(const QUrl& url);

} // namespace web
