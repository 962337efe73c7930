// SPDX-License-Identifier: MIT
#pragma once

// Finding a query in a text, either character for character or with the
// Arabic marks folded away: the one matcher behind the reader's find and
// the search run.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

enum class MatchMode {
    exact,  // every character counts, letter case included
    folded, // Arabic marks and elongation ignored, the alef forms one letter
};

// The folded form of a character: 0 when it is ignored.
char16_t foldChar(char16_t c) noexcept;

// The text with each character folded and the ignored ones dropped.
std::u16string foldText(std::u16string_view text);

// Where a match lies in the original text; start -1 when there is none.
struct TextSpan {
    int start = -1;
    int length = 0;

    bool found() const noexcept { return start >= 0; }
    bool operator==(const TextSpan&) const = default;
};

// The hits of one query in one text, asked in increasing position. The text
// must outlive the matcher. Folded, the text is folded once, from `from` on;
// a hit is the shortest original span whose folded form is the folded
// query, taken on over the marks after its last letter, so that no letter
// loses its marks. A query that folds to nothing finds nothing.
class TextMatcher {
public:
    TextMatcher(std::u16string_view text, std::u16string_view query, MatchMode mode, std::size_t from = 0);

    // The first hit that begins at or after `from` (not before the `from`
    // the matcher was made with).
    TextSpan next(std::size_t from) const;

private:
    TextSpan nextFolded(std::size_t from) const;

    std::u16string_view text_;
    std::u16string query_; // folded when the mode is
    MatchMode mode_;
    std::u16string folded_;
    std::vector<std::uint32_t> origin_; // of each folded character, in text_
};

} // namespace platform
