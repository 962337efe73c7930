#include "html/html.h"

#include "layouts/Viewer.h"
#include "layouts/Widgets.h"

Thtmlf* htmlf = nullptr;

Thtmlf::Thtmlf(const platform::ResourceModule& module)
{
    layouts::setUp(*this, layouts::viewer, module);
    setStayOnTop(true);
}
