// The program unit: the five windows on the edition built into the
// executable, then the message loop.
#include "app/forms.h"
#include "platform/base/Resources.h"
#include "platform/ui/Application.h"

int main(int argc, char** argv)
{
    return platform::Application::main(
        argc, argv, [](platform::Application& application) { createForms(application, platform::programModule()); });
}
