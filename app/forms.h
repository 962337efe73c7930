// SPDX-License-Identifier: MIT
#pragma once

namespace content {
class TemporaryFolder;
}
namespace platform {
class Application;
class ResourceModule;
} // namespace platform

// Creates the five windows hidden, in their fixed order, on the pictures and
// documents of the module (the program's own, or a test's), and wires what
// they share, the temporary folder among it. The first, the title picture,
// becomes the main window.
void createForms(platform::Application& application, const platform::ResourceModule& module,
                 content::TemporaryFolder& folder);
