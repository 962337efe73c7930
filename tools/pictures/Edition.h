#pragma once

#include "layouts/Layout.h"

#include <filesystem>
#include <optional>
#include <vector>

namespace pictures {

// The bytes of one edition picture: a publisher's own file, checked, or ours,
// painted and encoded. Throws platform::Failure naming a publisher's file
// that does not decode or has the wrong size.
std::vector<unsigned char> pictureBytes(const layouts::Picture& picture,
                                        const std::optional<std::filesystem::path>& bookDir);

// Checks a publisher's picture file and returns its bytes unchanged.
std::vector<unsigned char> checkedPublisherPicture(const layouts::Picture& picture,
                                                   const std::filesystem::path& file);

// Builds every picture first and writes them only when all succeeded, so a
// refused publisher file leaves no half-made edition behind.
void buildPictures(const std::filesystem::path& outDir,
                   const std::optional<std::filesystem::path>& bookDir);

} // namespace pictures
