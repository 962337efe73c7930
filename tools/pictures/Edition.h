#pragma once

#include "layouts/Layout.h"

#include <filesystem>
#include <optional>
#include <vector>

namespace pictures {

// Builds every picture, at its size and at each larger one, from a
// publisher's own files where the folder has them, checked, or painted; and
// writes them only when all succeeded, so a refused publisher file leaves no
// half-made edition behind. Throws platform::Failure naming a publisher's
// file that does not decode, has the wrong size, or is a larger size
// without its picture.
void buildPictures(const std::filesystem::path& outDir,
                   const std::optional<std::filesystem::path>& bookDir);

} // namespace pictures
