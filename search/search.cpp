#include "search/search.h"

#include "layouts/Search.h"
#include "layouts/Widgets.h"

Tsearchf* searchf = nullptr;

namespace {
constexpr const layouts::Window& table = layouts::search;
}

Tsearchf::Tsearchf(const platform::ResourceModule& module)
{
    layouts::setUp(*this, table, module);
    setStayOnTop(true);
    setKeyPreview(true);
}

void Tsearchf::setReader(platform::Form& reader, richtext::RichView& view)
{
    reader_ = &reader;
    readerView_ = &view;
}
