#include "content/Extraction.h"

#include "content/Catalogue.h"
#include "content/TemporaryFolder.h"
#include "platform/base/InflateReader.h"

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

void ExtractChapter(int n, const platform::ResourceModule& module, const platform::PrivateFolder& folder)
{
    platform::OutputFile file = folder.createFile(chapterFileName);
    platform::InflateReader reader(module.bytes(chapterName(n), chapterType));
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
    file.close();
}

void CopyPage(int k, const platform::ResourceModule& module, const platform::PrivateFolder& folder)
{
    const auto bytes = module.bytes(pageName(k), pageType);
    platform::OutputFile file = folder.createFile(pageFileName(k));
    file.write(bytes);
    file.close();
}

} // namespace content
