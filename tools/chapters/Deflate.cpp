#include "tools/chapters/Deflate.h"

#include "platform/base/Failure.h"

#include <zlib.h>

namespace edition {
namespace {

class DeflateStream {
public:
    DeflateStream()
    {
        if (deflateInit2(&z_, 9, Z_DEFLATED, 15, 9, Z_DEFAULT_STRATEGY) != Z_OK)
            throw platform::Failure("Cannot start compression");
    }
    ~DeflateStream() { deflateEnd(&z_); }
    DeflateStream(const DeflateStream&) = delete;
    DeflateStream& operator=(const DeflateStream&) = delete;

    z_stream* get() { return &z_; }

private:
    z_stream z_{};
};

} // namespace

std::string deflateChapter(std::string_view data)
{
    DeflateStream stream;
    z_stream* z = stream.get();
    std::string out(deflateBound(z, static_cast<uLong>(data.size())), '\0');
    z->next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    z->avail_in = static_cast<uInt>(data.size());
    z->next_out = reinterpret_cast<Bytef*>(out.data());
    z->avail_out = static_cast<uInt>(out.size());
    if (deflate(z, Z_FINISH) != Z_STREAM_END)
        throw platform::Failure("Compression did not finish");
    out.resize(z->total_out);
    return out;
}

} // namespace edition
