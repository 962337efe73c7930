// SPDX-License-Identifier: MIT
// The program unit: this copy's temporary folder, the five windows on the
// edition built into the executable, then the message loop.
#include "app/forms.h"
#include "content/TemporaryFolder.h"
#include "platform/base/Resources.h"
#include "platform/ui/Application.h"

#include <QGuiApplication>

int main(int argc, char** argv)
{
    // Destroyed when the program ends normally, signals included, and
    // removed at quick exit when a signal ends it in the middle of a handler.
    static content::TemporaryFolder folder;
    folder.removeAtQuickExit();
    QCoreApplication::setApplicationVersion(QStringLiteral(KITAB_VERSION));
    // The desktop matches the windows to the desktop entry by this id.
    QGuiApplication::setDesktopFileName(QStringLiteral(KITAB_APP_ID));
    return platform::Application::main(argc, argv, [](platform::Application& application) {
        createForms(application, platform::programModule(), folder);
    });
}
