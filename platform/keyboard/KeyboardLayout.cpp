// SPDX-License-Identifier: MIT
#include "platform/keyboard/KeyboardLayout.h"

#include "platform/keyboard/KeyFilter.h"

#include <QCoreApplication>

namespace platform {
namespace {

// The application owns the filter, so it lives exactly as long as the
// key events it handles.
KeyFilter* installedFilter()
{
    QCoreApplication* app = QCoreApplication::instance();
    return app ? app->findChild<KeyFilter*>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
}

} // namespace

void KeyboardLayout::activate(const QString& identifier)
{
    QCoreApplication* app = QCoreApplication::instance();
    if (identifier != QLatin1String(arabic) || !app)
        return;
    KeyFilter* filter = installedFilter();
    if (!filter) {
        filter = new KeyFilter(app);
        app->installEventFilter(filter);
    }
    filter->setArabicActive(true);
}

bool KeyboardLayout::isArabicActive()
{
    const KeyFilter* filter = installedFilter();
    return filter && filter->arabicActive();
}

} // namespace platform
