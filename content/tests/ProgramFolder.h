// SPDX-License-Identifier: MIT
#pragma once

// The program's temporary folder for a test or benchmark that runs the
// windows: one for the run, made where the user's folder is when first used
// (in main, after the run has pointed XDG_RUNTIME_DIR at a folder of its own).

#include "content/TemporaryFolder.h"

namespace testsupport {

inline content::TemporaryFolder& programFolder()
{
    static content::TemporaryFolder folder;
    return folder;
}

} // namespace testsupport
