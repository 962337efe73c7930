// SPDX-License-Identifier: MIT
#include "app/forms.h"

#include "app/main.h"
#include "app/splash.h"
#include "book/book.h"
#include "html/html.h"
#include "layouts/Icon.h"
#include "layouts/Widgets.h"
#include "platform/base/Resources.h"
#include "platform/ui/Accessible.h"
#include "platform/ui/Application.h"
#include "search/search.h"

void createForms(platform::Application& application, const platform::ResourceModule& module,
                 content::TemporaryFolder& folder)
{
    platform::setTextLanguage("ar");
    application.setIcon(layouts::pictureBytes(layouts::icon, module));
    application.createForm(splashf, module);
    application.createForm(mainf, module);
    application.createForm(bookf, module, folder);
    application.createForm(searchf, module, folder);
    application.createForm(htmlf, module, folder);

    // The two windows that share the last opened hit know each other only
    // through what the program unit gives them.
    bookf->setLastOpenedHit(*searchf);
    searchf->setReader(*bookf, *bookf->RichEdit1);
    bookf->setIgnoreMarks(searchf->ignoreMarks);
}
