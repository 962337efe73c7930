#include "search/search.h"

#include "platform/base/Resources.h"

Tsearchf* searchf = nullptr;

Tsearchf::Tsearchf()
{
    setClientSize(640, 251);
    setStayOnTop(true);
    setKeyPreview(true);
    setPicture(platform::programModule().bytes("tsearchf", "jpeg"));
}
