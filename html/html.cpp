// SPDX-License-Identifier: MIT
#include "html/html.h"

#include "content/Extraction.h"
#include "content/TemporaryFolder.h"
#include "layouts/Viewer.h"
#include "layouts/Widgets.h"
#include "platform/ui/Accessible.h"
#include "platform/ui/Application.h"

// Builds the viewer window from a layout table and wires its hot-spots to closing or minimising.
// showPage then runs it modally over a page file that exists only around that run.
Thtmlf* htmlf = nullptr;

namespace {
constexpr const layouts::Window& table = layouts::viewer;
}

// Module and folder are kept by reference, so both must outlive the viewer.
Thtmlf::Thtmlf(const platform::ResourceModule& module, content::TemporaryFolder& folder)
    : WebBrowser1(layouts::placed(new web::HtmlView(this), layouts::spot(table, "WebBrowser1")))
    , Label1(layouts::hotSpot(this, layouts::spot(table, "Label1")))
    , Label2(layouts::hotSpot(this, layouts::spot(table, "Label2")))
    , Label3(layouts::hotSpot(this, layouts::spot(table, "Label3")))
    , module_(module)
    , folder_(folder)
{
    layouts::setUp(*this, table, module);
    setStayOnTop(true);
    // The page keeps its own direction; the view's scroll bar goes left.
    setLayoutDirection(Qt::RightToLeft);

    Label1->onClick = [this] { Label1Click(); };
    Label2->onClick = [this] { Label2Click(); };
    Label3->onClick = [this] { Label1Click(); };

    onShow = [this] { FormShow(); };
}

void Thtmlf::FormShow()
{
    // Set again at each showing: a window left at 792 by 566 while hidden comes back at 800 by
    // 600.
    setClientSize(table.shown.width, table.shown.height);
}

void Thtmlf::Label1Click()
{
    close();
}

void Thtmlf::Label2Click()
{
    platform::Application::instance()->minimize();
}

void showPage(Thtmlf& viewer, int k)
{
    viewer.folder_.create();
    content::CopyPage(k, viewer.module_, viewer.folder_);
    viewer.WebBrowser1->navigate(viewer.folder_.folder(), content::pageFileName(k));
    // Read after navigate, since the title comes from the page just loaded; the viewer is reused,
    // so both spoken names change with each page.
    const std::string page = viewer.WebBrowser1->documentTitle().toStdString();
    platform::setWindowSpokenName(viewer, page);
    platform::setSpokenName(*viewer.WebBrowser1, page);
    viewer.showModal();
    // Reached only when the modal run ends, whichever hot-spot closed it.
    viewer.folder_.deletePageFile(k);
}
