#include "tools/chapters/Cp1256.h"

#include "platform/base/Failure.h"
#include "platform/richtext/CodePages.h"

namespace edition {
namespace {

// The reader's own table, so that what the edition writes is what it reads.
const char16_t* high()
{
    static const char16_t* const table = richtext::codePageUpperHalf(1256);
    return table;
}

} // namespace

int Cp1256::byteFor(char32_t codePoint)
{
    if (codePoint < 0x80)
        return static_cast<int>(codePoint);
    for (int i = 0; i < 128; ++i)
        if (high()[i] == codePoint)
            return 0x80 + i;
    return -1;
}

char32_t Cp1256::codePointFor(unsigned char byte)
{
    return byte < 0x80 ? char32_t(byte) : char32_t(high()[byte - 0x80]);
}

std::u32string decodeUtf8(std::string_view text, std::string_view where)
{
    std::u32string out;
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<unsigned char>(text[i]);
        int extra = 0;
        char32_t cp = 0;
        if (lead < 0x80) {
            cp = lead;
        } else if ((lead & 0xE0) == 0xC0) {
            extra = 1;
            cp = lead & 0x1F;
        } else if ((lead & 0xF0) == 0xE0) {
            extra = 2;
            cp = lead & 0x0F;
        } else if ((lead & 0xF8) == 0xF0) {
            extra = 3;
            cp = lead & 0x07;
        } else {
            throw platform::Failure::format("Malformed UTF-8 in %s", where);
        }
        if (i + extra >= text.size() && extra > 0)
            throw platform::Failure::format("Malformed UTF-8 in %s", where);
        for (int k = 1; k <= extra; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0) != 0x80)
                throw platform::Failure::format("Malformed UTF-8 in %s", where);
            cp = (cp << 6) | (next & 0x3F);
        }
        out.push_back(cp);
        i += extra + 1;
    }
    return out;
}

std::string toCp1256(std::string_view utf8, std::string_view where)
{
    std::string out;
    for (char32_t cp : decodeUtf8(utf8, where)) {
        const int byte = Cp1256::byteFor(cp);
        if (byte < 0)
            throw platform::Failure::format("A character outside Windows-1256 in %s", where);
        out.push_back(static_cast<char>(byte));
    }
    return out;
}

} // namespace edition
