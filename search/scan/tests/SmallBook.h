// SPDX-License-Identifier: MIT
#pragma once

// The small book of the search's tests, its chapters made in the test.
// Plain texts (paragraphs separated by '\n' in the views):
//   3: "aaaa Word word\nword  end الكتاب"
//   7: "word aaaaa\nالكتاب word"
// Every other chapter holds none of the words the tests look for.

#include "platform/base/tests/TestSupport.h"

#include <functional>
#include <string>

namespace smallbook {

inline std::string chapterRtf(int n)
{
    const std::string head = "{\\rtf1\\ansi\\ansicpg1256\\deff0{\\fonttbl{\\f0\\fcharset178 Arial;}}\\rtlpar ";
    const std::string arabicBook = "{\\rtlch\\f0 \\'c7\\'e1\\'df\\'ca\\'c7\\'c8}"; // الكتاب
    if (n == 3)
        return head + "aaaa Word word\\par word  end " + arabicBook + "\\par }}";
    if (n == 7)
        return head + "word aaaaa\\par " + arabicBook + " word\\par }}";
    return head + "chapter " + std::to_string(n) + " is quiet\\par }}";
}

// Chapters 1 to 10 into the module, each from text(n), through real zlib.
inline void addChapters(testsupport::TestModule& module, const std::function<std::string(int)>& text)
{
    for (int n = 1; n <= 10; ++n)
        module.add("RTF", "TRIAL" + std::to_string(n), testsupport::deflateStream(text(n)));
}

} // namespace smallbook
