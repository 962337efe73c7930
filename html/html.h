// SPDX-License-Identifier: MIT
#pragma once

#include "platform/ui/Form.h"
#include "platform/ui/HotSpot.h"
#include "platform/web/HtmlView.h"

namespace content {
class TemporaryFolder;
}
namespace platform {
class ResourceModule;
}

// The information page viewer: one page of the book in its frame, with a
// way back to the main menu.
class Thtmlf : public platform::Form {
    Q_OBJECT
public:
    Thtmlf(const platform::ResourceModule& module, content::TemporaryFolder& folder);

    web::HtmlView* WebBrowser1;
    platform::HotSpot* Label1; // close icon: closes the viewer
    platform::HotSpot* Label2; // minimise icon: minimises the application
    platform::HotSpot* Label3; // back button: closes the viewer

    void FormShow();
    void Label1Click(); // close, from Label1 and Label3
    void Label2Click(); // minimise

private:
    friend void showPage(Thtmlf& viewer, int k);

    const platform::ResourceModule& module_;
    content::TemporaryFolder& folder_;
};

extern Thtmlf* htmlf;

// A page action of the main menu: page k (1 to 3) put into its temporary
// file, shown in the viewer until the viewer is closed, the file deleted.
// A page that cannot be put into its file or read back stops the action
// before the viewer opens, and a file that could not be read stays.
void showPage(Thtmlf& viewer, int k);
