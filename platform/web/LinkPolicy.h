// SPDX-License-Identifier: MIT
#pragma once

// What following a link in a page may do. A page is shown alone: it can
// hand a mail or web address to the user's own programs, or move within
// itself, and nothing else.

class QUrl;

namespace web {

enum class LinkAction {
    Nothing,        // other schemes, files beside the page or anywhere else
    OpenOutside,    // mailto, http, https: the user's default application
    ScrollToAnchor, // "#name" within the page
};

LinkAction linkAction(const QUrl& url);

// What is handed to the user's programs for a link they may open: a mail
// link keeps its address and only the fields a mail link may safely carry
// (subject, body, cc, bcc); one that asks to attach a file or to set a
// header loses that. Web links go as they are.
QUrl outsideUrl(const QUrl& url);

} // namespace web
