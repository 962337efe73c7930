#pragma once

#include "layouts/Layout.h"

#include <filesystem>
#include <optional>
#include <vector>

namespace pictures {

// The blobs of one edition picture, at its size and then at each larger
// one: a publisher's own files, checked, or ours, painted and encoded. A
// publisher's picture without one of its larger sizes leaves that blob
// empty. Throws platform::Failure naming a publisher's file that does not
// decode, has the wrong size, or is a larger size without the picture.
std::vector<std::vector<unsigned char>> pictureBlobs(const layouts::Picture& picture,
                                                     const std::optional<std::filesystem::path>& bookDir);

// Builds every picture first and writes them only when all succeeded, so a
// refused publisher file leaves no half-made edition behind.
void buildPictures(const std::filesystem::path& outDir,
                   const std::optional<std::filesystem::path>& bookDir);

} // namespace pictures
