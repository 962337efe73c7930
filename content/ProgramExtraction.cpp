// Apart from Extraction.cpp so that code using only the overloads with a
// module links without the embedded edition.
#include "content/Extraction.h"

#include "content/TemporaryFolder.h"

namespace content {

void ExtractChapter(int n)
{
    ExtractChapter(n, platform::programModule(), temporaryFolder());
}

void CopyPage(int k)
{
    CopyPage(k, platform::programModule(), temporaryFolder());
}

} // namespace content
