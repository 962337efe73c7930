// SPDX-License-Identifier: MIT
#include "platform/richtext/RtfTokenizer.h"

namespace richtext {

// Finds the group's end by counting braces from a depth of one, its own '{' being already read;
// escaped braces do not count.
void RtfTokenizer::skipGroup()
{
    std::size_t depth = 1;
    while (p_ < end_) {
        const char c = *p_++;
        if (c == '{') {
            ++depth;
        } else if (c == '}') {
            if (--depth == 0)
                return;
        } else if (c == '\\' && p_ < end_) {
            // In \bin2 }}} the first two braces are data and the third closes the group; a longer
            // name beginning with bin is no match.
            if (end_ - p_ >= 3 && p_[0] == 'b' && p_[1] == 'i' && p_[2] == 'n'
                && (end_ - p_ == 3 || !rtf_detail::isLetter(p_[3]))) {
                p_ += 3;
                Token length;
                p_ = readParam(p_, end_, length);
                if (p_ < end_ && *p_ == ' ')
                    ++p_;
                skipBinary(length.param());
            } else if (!rtf_detail::isLetter(*p_)) {
                ++p_; // \{ \} \\ and the like
            }
        }
    }
}

} // namespace richtext
