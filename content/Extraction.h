// SPDX-License-Identifier: MIT
#pragma once

#include "content/TemporaryFolder.h"
#include "platform/base/Resources.h"

#include <cstddef>

// Putting a document into its temporary file for a view to load. Both throw
// platform::Failure ("Cannot create file %s", "Resource %s not found",
// "Stream write error", "error"); the file is closed on every way out.
// The folder must exist: the callers make it.
namespace content {

// What one extraction holds for its writes, whatever the chapter: a large
// chapter goes out in few writes, each of them a cost of its own.
inline constexpr std::size_t extractionWriteBytes = 1024 * 1024;
// The most a chapter is inflated to in memory at once; a larger one goes
// through zlib piece by piece, as a damaged or cut one does.
inline constexpr std::size_t wholeInflateLimit = 64u << 20;

// Inflates chapter n into 5.rtf, replacing what it held. The file is
// emptied first, so it is empty even when chapter n does not exist. A sound
// chapter is inflated whole in one call; any other is read in pieces of
// 4096 bytes, so that after damaged data ("error") the file holds the
// content up to the last whole piece, and a stream cut short gives what
// could be inflated. Either way the file gets the same bytes in the same
// writes.
//
// The file 5.rtf held before: whoever may still have it open (a view that
// reads a long chapter after its first paint) goes on reading it, as a new
// file takes the name. A caller who knows that nobody does, as the search
// run between its chapters, has it written over in place, which is quicker;
// the file then holds the same bytes on every way out.
enum class OldFile { mayBeOpen, closed };
void ExtractChapter(int n, const platform::ResourceModule& module, const TemporaryFolder& folder,
                    OldFile old = OldFile::mayBeOpen);

// Copies page k unchanged into k.htm. The page is looked up first: a
// missing page leaves the file alone.
void CopyPage(int k, const platform::ResourceModule& module, const TemporaryFolder& folder);

} // namespace content
