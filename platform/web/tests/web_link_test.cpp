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
