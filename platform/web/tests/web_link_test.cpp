// SPDX-License-Identifier: MIT
// Which links a page may follow, and how: only mail and web addresses leave
// the view, only a place in the page itself moves it.

#include "platform/web/LinkPolicy.h"

#include <gtest/gtest.h>

#include <QUrl>

#include <array>

using web::LinkAction;

namespace {

struct Case {
    const char* href;
    LinkAction action;
};

constexpr std::array Cases{
    // the user's own mail and web programs
    Case{"mailto:info@example.org", LinkAction::OpenOutside},
    Case{"MailTo:info@example.org?subject=x", LinkAction::OpenOutside},
    Case{"http://www.example.org/", LinkAction::OpenOutside},
    Case{"https://example.org/a?b=c#d", LinkAction::OpenOutside},
    Case{"HTTP://WWW.EXAMPLE.ORG", LinkAction::OpenOutside},
    Case{"mailto:", LinkAction::Nothing},
    Case{"http:///etc/passwd", LinkAction::Nothing},
    Case{"https:relative.htm", LinkAction::Nothing},
    // files: beside the page, elsewhere, on the network
    Case{"more1.htm", LinkAction::Nothing},
    Case{"first1_files/filelist.xml", LinkAction::Nothing},
    Case{"../../etc/passwd", LinkAction::Nothing},
    Case{"/etc/passwd", LinkAction::Nothing},
    Case{"file:///etc/passwd", LinkAction::Nothing},
    Case{"file:more1.htm", LinkAction::Nothing},
    Case{"FILE://localhost/tmp/1.htm", LinkAction::Nothing},
    Case{"//server/share/page.htm", LinkAction::Nothing},
    Case{"c:\\tmp\\1.htm", LinkAction::Nothing},
    Case{"more1.htm#top", LinkAction::Nothing},
    // anything that would run or fetch something
    Case{"javascript:alert(1)", LinkAction::Nothing},
    Case{"JavaScript:void(0)", LinkAction::Nothing},
    Case{"vbscript:msgbox(1)", LinkAction::Nothing},
    Case{"data:text/html,<b>x</b>", LinkAction::Nothing},
    Case{"ftp://example.org/", LinkAction::Nothing},
    Case{"about:blank", LinkAction::Nothing},
    Case{"news:comp.text", LinkAction::Nothing},
    Case{"", LinkAction::Nothing},
    // within the page
    Case{"#contacts", LinkAction::ScrollToAnchor},
    Case{"#", LinkAction::Nothing},
    Case{"?q=1#contacts", LinkAction::Nothing},
};

} // namespace

TEST(LinkPolicy, EachLinkKindHasItsAction)
{
    for (const Case& c : Cases) {
        SCOPED_TRACE(c.href);
        EXPECT_EQ(web::linkAction(QUrl(QString::fromUtf8(c.href))), c.action);
    }
}

// A mail link reaches the mail program with its address and the fields a
// mail link may carry, never one that attaches a file or sets a header.
TEST(LinkPolicy, MailLinksKeepOnlyTheSafeFields)
{
    struct Hand {
        const char* href;
        const char* handed;
    };
    constexpr Hand Hands[] = {
        {"mailto:info@example.org", "mailto:info@example.org"},
        {"mailto:info@example.org?subject=Hello%20there&body=Text", "mailto:info@example.org?subject=Hello%20there&body=Text"},
        {"mailto:a@example.org?cc=b@example.org&BCC=c@example.org", "mailto:a@example.org?cc=b@example.org&BCC=c@example.org"},
        {"mailto:a@example.org?attach=/etc/passwd", "mailto:a@example.org"},
        {"mailto:a@example.org?subject=x&attachment=%2Fhome%2Fu%2F.ssh%2Fid_rsa&body=y",
         "mailto:a@example.org?subject=x&body=y"},
        {"mailto:a@example.org?In-Reply-To=%3Cx%3E&X-Header=1&to=evil@example.org", "mailto:a@example.org"},
        {"https://example.org/a?attach=1#d", "https://example.org/a?attach=1#d"},
    };
    for (const Hand& hand : Hands) {
        SCOPED_TRACE(hand.href);
        EXPECT_EQ(web::outsideUrl(QUrl(QString::fromUtf8(hand.href))).toEncoded().toStdString(), hand.handed);
    }
}
