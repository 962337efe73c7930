// SPDX-License-Identifier: MIT
// The layout tables and the list of the edition's pictures, which the build
// paints and embeds, must name the same pictures: a picture added to one
// alone does not build.

#include "layouts/Edition.h"

#include <PictureList.h>

#include <algorithm>
#include <cstddef>

namespace layouts {
namespace {

constexpr bool listed(std::string_view type, std::string_view name)
{
    return std::ranges::any_of(listedPictures,
                               [&](const ListedPicture& entry) { return entry.type == type && entry.name == name; });
}

constexpr bool tablesMatchList()
{
    std::size_t count = 0;
    for (const Picture& picture : allPictures) {
        if (!listed(picture.type, picture.name))
            return false;
        ++count;
        for (const OtherSize& other : picture.otherSizes) {
            if (!listed(picture.type, other.name))
                return false;
            ++count;
        }
    }
    return count == std::size(listedPictures);
}

static_assert(tablesMatchList(), "layouts/pictures.txt and the layout tables name different pictures");

} // namespace
} // namespace layouts
