// SPDX-License-Identifier: MIT
#pragma once

#include "layouts/Layout.h"

#include <filesystem>
#include <optional>
#include <string_view>
#include <vector>

namespace pictures {

// The icon as SVG, in the edition folder beside the blobs; not built into
// the program, only installed.
inline constexpr std::string_view scalableIconFile = "icon.svg";

// Builds every picture, at its size and at each of its other sizes, from a
// publisher's own files where the folder has them, checked, or painted; and
// writes them only when all succeeded, so a refused publisher file leaves no
// half-made edition behind. Throws platform::Failure naming a publisher's
// file that does not decode, has the wrong size, or is another size
// without its picture. Writes the scalable icon too.
void buildPictures(const std::filesystem::path& outDir,
                   const std::optional<std::filesystem::path>& bookDir);

} // namespace pictures
