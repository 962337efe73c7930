// SPDX-License-Identifier: MIT
#pragma once

// Every picture the edition carries: the windows' and the icon, for the
// builder and the tests.

#include "layouts/Icon.h"
#include "layouts/Menu.h"
#include "layouts/Reader.h"
#include "layouts/Search.h"
#include "layouts/Splash.h"
#include "layouts/Viewer.h"

namespace layouts {

inline constexpr Picture allPictures[] = {
    splash.picture, menu.picture, reader.picture, search.picture, viewer.picture, icon,
};

} // namespace layouts
