#pragma once

namespace platform {
class Application;
}

// Creates the five windows hidden, in their fixed order; the first, the
// title picture, becomes the main window.
void createForms(platform::Application& application);
