#include "platform/web/LinkPolicy.h"

#include <QUrl>

namespace web {

LinkAction linkAction(const QUrl& url)
{
    if (!url.isValid())
        return LinkAction::Nothing;
    const QString scheme = url.scheme(); // QUrl keeps schemes in lower case
    if (scheme == u"http" || scheme == u"https")
        return url.host().isEmpty() ? LinkAction::Nothing : LinkAction::OpenOutside;
    if (scheme == u"mailto")
        return url.path().isEmpty() ? LinkAction::Nothing : LinkAction::OpenOutside;
    if (scheme.isEmpty() && url.authority().isEmpty() && url.path().isEmpty() && !url.hasQuery()
        && url.hasFragment() && !url.fragment().isEmpty())
        return LinkAction::ScrollToAnchor;
    return LinkAction::Nothing;
}

} // namespace web
