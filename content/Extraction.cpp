// SPDX-License-Identifier: MIT
#include "content/Extraction.h"

#include "content/Catalogue.h"
#include "platform/base/InflateReader.h"
#include "platform/base/WholeInflate.h"

#include <algorithm>
#include <memory>

namespace content {

namespace {

// The chapter is inflated in pieces of 4096 bytes, and the pieces reach the
// file in far fewer writes.
class GatheredPieces {
public:
    static constexpr std::size_t piece = 4096;

    explicit GatheredPieces(platform::OutputFile& file)
        : file_(file), buffer_(std::make_unique<unsigned char[]>(extractionWriteBytes))
    {
    }

    // Room for the next piece, after writing out a full buffer.
    std::span<unsigned char> next()
    {
        if (filled_ + piece > extractionWriteBytes)
            flush();
        return {buffer_.get() + filled_, piece};
    }
    void took(std::size_t bytes) noexcept { filled_ += bytes; }

    void flush()
    {
        const std::size_t bytes = filled_;
        filled_ = 0; // a failing write is not tried again
        file_.write({buffer_.get(), bytes});
    }

private:
    platform::OutputFile& file_;
    std::unique_ptr<unsigned char[]> buffer_;
    std::size_t filled_ = 0;
};

} // namespace

namespace {

// Inflated piece by piece: the rules for damaged and cut streams.
void extractInPieces(std::span<const unsigned char> stored, platform::OutputFile& file)
{
    platform::InflateReader reader(stored);
    GatheredPieces pieces(file);
    for (;;) {
        std::size_t m = 0;
        try {
            m = reader.read(pieces.next());
        } catch (...) {
            // The pieces read before the damage are in the file, as they
            // would be had each been written at once.
            pieces.flush();
            throw;
        }
        if (m == 0)
            break;
        pieces.took(m);
    }
    pieces.flush();
}

// A sound chapter, inflated at once, goes out in the same writes as the
// pieces would, so that a full disk leaves the same bytes.
void writeAsPieces(std::span<const unsigned char> content, platform::OutputFile& file)
{
    while (!content.empty()) {
        const std::size_t bytes = std::min(content.size(), extractionWriteBytes);
        file.write(content.first(bytes));
        content = content.subspan(bytes);
    }
}

} // namespace

void ExtractChapter(int n, const platform::ResourceModule& module, const TemporaryFolder& folder, OldFile old)
{
    platform::OutputFile file = old == OldFile::closed ? folder.folder().rewriteFile(chapterFileName)
                                                       : folder.folder().createFile(chapterFileName);
    const auto stored = module.bytes(chapterName(n), chapterType);
    if (const auto whole = platform::inflateWhole(stored, wholeInflateLimit))
        writeAsPieces(whole->bytes(), file);
    else
        extractInPieces(stored, file);
    file.close();
}

void CopyPage(int k, const platform::ResourceModule& module, const TemporaryFolder& folder)
{
    const auto bytes = module.bytes(pageName(k), pageType);
    platform::OutputFile file = folder.folder().createFile(pageFileName(k));
    file.write(bytes);
    file.close();
}

} // namespace content
