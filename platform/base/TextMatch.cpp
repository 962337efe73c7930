// SPDX-License-Identifier: MIT
#include "platform/base/TextMatch.h"

#include <algorithm>
#include <array>

namespace platform {

namespace {

constexpr char16_t arabicBlock = 0x0600;

// The Arabic block, U+0600 to U+06FF: what each character folds to, 0 for
// the ignored ones. Every other character stays itself.
constexpr std::array<char16_t, 256> arabicFolds = [] {
    std::array<char16_t, 256> t{};
    for (int i = 0; i < 256; ++i)
        t[std::size_t(i)] = char16_t(arabicBlock + i);
    const auto ignore = [&t](int first, int last) {
        for (int c = first; c <= last; ++c)
            t[std::size_t(c - arabicBlock)] = 0;
    };
    ignore(0x064B, 0x065F); // the vowel marks, shadda, sukun and their kin
    ignore(0x0670, 0x0670); // the dagger alef
    ignore(0x06D6, 0x06DC); // Quranic annotation marks
    ignore(0x06DF, 0x06E4);
    ignore(0x06E7, 0x06E8);
    ignore(0x06EA, 0x06ED);
    ignore(0x0640, 0x0640); // elongation
    for (const int alef : {0x0622, 0x0623, 0x0625, 0x0671})
        t[std::size_t(alef - arabicBlock)] = 0x0627;
    return t;
}();

bool isBlock(char16_t c) noexcept
{
    return c >= arabicBlock && c < arabicBlock + 256;
}

// A combining mark, which belongs to the letter before it (elongation is a
// letter's stretch, not a mark).
bool isMark(char16_t c) noexcept
{
    return c != 0x0640 && isBlock(c) && arabicFolds[c - arabicBlock] == 0;
}

} // namespace

char16_t foldChar(char16_t c) noexcept
{
    return isBlock(c) ? arabicFolds[c - arabicBlock] : c;
}

std::u16string foldText(std::u16string_view text)
{
    std::u16string out;
    out.reserve(text.size());
    for (const char16_t c : text) {
        if (const char16_t f = foldChar(c))
            out += f;
    }
    return out;
}

TextMatcher::TextMatcher(std::u16string_view text, std::u16string_view query, MatchMode mode, std::size_t from)
    : text_(text), query_(mode == MatchMode::folded ? foldText(query) : std::u16string(query)), mode_(mode)
{
    if (mode_ != MatchMode::folded || query_.empty() || from >= text_.size())
        return;
    const std::size_t count = text_.size() - from;
    folded_.resize(count);
    origin_.resize(count);
    std::size_t n = 0;
    for (std::size_t i = from; i < text_.size(); ++i) {
        const char16_t f = foldChar(text_[i]);
        folded_[n] = f;
        origin_[n] = std::uint32_t(i);
        n += f != 0;
    }
    folded_.resize(n);
    origin_.resize(n);
}

TextSpan TextMatcher::next(std::size_t from) const
{
    if (query_.empty() || from >= text_.size())
        return {};
    if (mode_ == MatchMode::folded)
        return nextFolded(from);
    const std::size_t at = text_.find(query_, from);
    return at == std::u16string_view::npos ? TextSpan{} : TextSpan{int(at), int(query_.size())};
}

TextSpan TextMatcher::nextFolded(std::size_t from) const
{
    const auto first = std::lower_bound(origin_.begin(), origin_.end(), std::uint32_t(from));
    const std::size_t at = folded_.find(query_, std::size_t(first - origin_.begin()));
    if (at == std::u16string::npos)
        return {};
    const std::size_t start = origin_[at];
    std::size_t end = origin_[at + query_.size() - 1] + 1;
    while (end < text_.size() && isMark(text_[end]))
        ++end;
    return {int(start), int(end - start)};
}

} // namespace platform
