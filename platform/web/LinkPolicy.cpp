// SPDX-License-Identifier: MIT
#include "platform/web/LinkPolicy.h"

#include <QUrl>
#include <QUrlQuery>

#include <algorithm>
#include <iterator>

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

QUrl outsideUrl(const QUrl& url)
{
    if (url.scheme() != u"mailto" || !url.hasQuery())
        return url;
    static const QString Safe[] = {QStringLiteral("subject"), QStringLiteral("body"), QStringLiteral("cc"),
                                   QStringLiteral("bcc")};
    QUrlQuery kept;
    for (const auto& item : QUrlQuery(url).queryItems(QUrl::FullyEncoded)) {
        const auto isField = [&item](const QString& safe) { return item.first.compare(safe, Qt::CaseInsensitive) == 0; };
        if (std::any_of(std::begin(Safe), std::end(Safe), isField))
            kept.addQueryItem(item.first, item.second);
    }
    QUrl safe = url;
    if (kept.isEmpty())
        safe.setQuery(QString());
    else
        safe.setQuery(kept.query(QUrl::FullyEncoded), QUrl::StrictMode);
    return safe;
}

} // namespace web
