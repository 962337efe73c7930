// SPDX-License-Identifier: MIT
#pragma once

#include "tools/chapters/ChapterModel.h"
#include "tools/chapters/SampleChapters.h"
#include "tools/chapters/Sources.h"

#include <string>

namespace edition {

// Writes a chapter as a word processor's RTF export, 7-bit ASCII with
// CR LF line ends, exactly plan.inflatedSize bytes long. The bytes the
// text and its runs leave over are taken up by the revision-save table.
std::string writeChapterRtf(const Chapter& chapter, const ChapterPlan& plan, const Sources& sources);

} // namespace edition
