// SPDX-License-Identifier: MIT
#include "platform/ui/Accessible.h"

#include "platform/ui/Application.h"
#include "platform/ui/Form.h"
#include "platform/ui/HotSpot.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QLocale>
#include <QTimer>

namespace platform {

namespace {

// Gives screen readers the interfaces for the program's own widgets, and sets the names,
// descriptions and text language they read out. Once installed, the factory offers a button
// interface for a HotSpot and a window interface for a Form. A press asked for by a reader becomes
// a click posted to the event loop with the widget as context, so it is dropped if the widget is
// destroyed first.
class HotSpotAccessible : public QAccessibleWidget {
public:
    explicit HotSpotAccessible(HotSpot* spot) : QAccessibleWidget(spot, QAccessible::Button) {}

    QStringList actionNames() const override { return {pressAction()}; }

    void doAction(const QString& action) override
    {
        // Queued: the reader's call returns before a window opened by the
        // press runs its own loop.
        if (action == pressAction())
            QTimer::singleShot(0, widget(), [spot = static_cast<HotSpot*>(widget())] { spot->click(); });
    }
};

QAccessibleInterface* accessibleFor(const QString&, QObject* object)
{
    if (auto* spot = qobject_cast<HotSpot*>(object))
        return new HotSpotAccessible(spot);
    if (auto* form = qobject_cast<Form*>(object))
        return new QAccessibleWidget(form, QAccessible::Window);
    // A null result leaves the object to Qt's other factories and its built-in interfaces.
    return nullptr;
}

} // namespace

void installAccessibleFactory()
{
    // The static's initialiser runs once per process, so repeated calls install the factory once.
    static const bool installed = [] {
        QAccessible::installFactory(accessibleFor);
        return true;
    }();
    (void)installed;
}

void setTextLanguage(std::string_view language)
{
    QLocale::setDefault(QLocale(QString::fromUtf8(language)));
}

void setWindowSpokenName(QWidget& window, std::string_view shows)
{
    const Application* app = Application::instance();
    QString name = QString::fromUtf8(shows);
    // With the title "Kitab", "Index" becomes "Index - Kitab" and an empty text becomes "Kitab"
    // alone.
    if (app && !app->title().isEmpty())
        name += (name.isEmpty() ? QString() : QStringLiteral(" - ")) + app->title();
    window.setAccessibleName(name);
}

void setSpokenName(QWidget& control, std::string_view name)
{
    control.setAccessibleName(QString::fromUtf8(name));
}

void setSpokenDescription(QWidget& control, std::string_view description)
{
    control.setAccessibleDescription(QString::fromUtf8(description));
}

} // namespace platform
