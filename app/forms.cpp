#include "app/forms.h"

#include "app/main.h"
#include "app/splash.h"
#include "book/book.h"
#include "html/html.h"
#include "platform/base/Resources.h"
#include "platform/ui/Application.h"
#include "search/search.h"

void createForms(platform::Application& application)
{
    application.setIcon(platform::programModule().bytes("mainicon", "icon"));
    application.createForm(splashf);
    application.createForm(mainf);
    application.createForm(bookf);
    application.createForm(searchf);
    application.createForm(htmlf);
}
