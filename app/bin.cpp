// The program unit: the five windows, then the message loop.
#include "app/forms.h"
#include "platform/ui/Application.h"

int main(int argc, char** argv)
{
    return platform::Application::main(argc, argv, createForms);
}
