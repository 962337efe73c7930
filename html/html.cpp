#include "html/html.h"

#include "platform/base/Resources.h"

Thtmlf* htmlf = nullptr;

Thtmlf::Thtmlf()
{
    setClientSize(792, 566);
    setStayOnTop(true);
    setPicture(platform::programModule().bytes("thtmlf", "jpeg"));
}
