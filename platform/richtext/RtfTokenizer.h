// SPDX-License-Identifier: MIT
#pragma once

// The lexical layer of RTF: braces, control words with their parameters,
// control symbols, \'xx escapes, \bin data and runs of plain bytes. It
// knows nothing of what the words mean; the reader listens to it.

#include <array>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string_view>

namespace richtext {

class RtfTokenizer {
public:
    enum class Kind : std::uint8_t {
        End,
        GroupStart,
        GroupEnd,
        Word,    // name (letters) with its hash, param if hasParam
        Symbol,  // '\' and one non-letter, in `symbol`
        Hex,     // one or more \'xx escapes back to back, 4 bytes each
        Text,    // plain bytes, never CR, LF or NUL
        Binary,  // \binN data (cut at the end of the input)
    };

    struct Token {
        Kind kind = Kind::End;
        bool hasParam = false;
        char symbol = 0;
        std::string_view digits; // a word's parameter as written: sign and digits
        std::uint64_t key = 0;   // a word's wordKey

        // The parameter, clamped to the int32 range; 0 when there is none.
        // Worked out on demand: most words carry numbers nobody reads.
        std::int32_t param() const;

        std::string_view text;   // word name, escapes, text run or binary data
    };

    // Names longer than this match no control word.
    static constexpr std::size_t kMaxWordLength = 32;

    // A word's first 8 letters as one number (little end first, zeros
    // after a shorter name): with the length, it names a short word whole.
    static constexpr std::uint64_t wordKey(std::string_view name)
    {
        std::uint64_t key = 0;
        for (std::size_t i = 0; i < name.size() && i < 8; ++i)
            key |= std::uint64_t(std::uint8_t(name[i])) << (8 * i);
        return key;
    }

    // The byte of escape i in a Hex token.
    static std::uint8_t escapeByte(std::string_view escapes, std::size_t i);

    explicit RtfTokenizer(std::string_view input)
        : begin_(input.data()), p_(input.data()), end_(input.data() + input.size())
    {
    }

    // Which words a reader wants as tokens, by name: a bit for each hash
    // of (wordKey, length). A set bit may be shared with other names; a
    // clear one means no wanted word has that name.
    class WordFilter {
    public:
        // \bin is always seen, for its data is no RTF.
        constexpr WordFilter() { add("bin"); }

        constexpr void add(std::string_view name)
        {
            const std::size_t i = bitOf(wordKey(name), name.size());
            bits_[i / 64] |= std::uint64_t(1) << (i % 64);
        }

        bool mayHave(std::uint64_t key, std::size_t length) const
        {
            const std::size_t i = bitOf(key, length);
            return (bits_[i / 64] >> (i % 64)) & 1;
        }

    private:
        static constexpr int kBitsLog2 = 13;

        static constexpr std::size_t bitOf(std::uint64_t key, std::size_t length)
        {
            return std::size_t(((key ^ length) * 0x9E3779B97F4A7C15ull) >> (64 - kBitsLog2));
        }

        std::array<std::uint64_t, (std::size_t(1) << kBitsLog2) / 64> bits_{};
    };

    Token next() { return next(nullptr); }

    // As next(), but words `filter` (when given) does not have are stepped
    // over without a token: most words of a document change nothing for a
    // given reader.
    Token next(const WordFilter* filter);

    // Skips the rest of the group whose '{' was read last, through its
    // closing '}' (or the end of the input), without looking at words
    // except \bin, whose data may hold braces.
    void skipGroup();

    std::size_t position() const { return std::size_t(p_ - begin_); }

    // Goes on from `position` (not before the present one, not past the
    // end), as if the bytes up to it had been read.
    void skipTo(std::size_t position) { p_ = begin_ + position; }

    static constexpr int hexValue(char c)
    {
        return (c >= '0' && c <= '9') ? c - '0'
            : (c >= 'a' && c <= 'f')  ? c - 'a' + 10
            : (c >= 'A' && c <= 'F')  ? c - 'A' + 10
                                      : -1;
    }

private:
    // A control word's parts, from the first letter of its name on.
    struct WordParts {
        std::uint64_t key;
        const char* nameEnd;
        const char* paramEnd; // nameEnd when it has no number
        const char* next;     // after the space that may end it
    };
    static bool scanWord(const char* start, const char* end, WordParts& word);

    static const char* paramEnd(const char* p, const char* end);
    static const char* readParam(const char* p, const char* end, Token& token);
    void skipBinary(std::int32_t length);

    const char* begin_;
    const char* p_;
    const char* end_;
};

// The hot path, inline so that a token lives in registers.
namespace rtf_detail {

enum : std::uint8_t { Plain = 0, Special = 1, Ignored = 2 };

inline constexpr std::array<std::uint8_t, 256> makeClasses()
{
    std::array<std::uint8_t, 256> classes{};
    classes['\\'] = Special;
    classes['{'] = Special;
    classes['}'] = Special;
    // Line ends in the source are layout of the file, not text.
    classes['\r'] = Ignored;
    classes['\n'] = Ignored;
    classes[0] = Ignored;
    return classes;
}

inline constexpr std::array<std::uint8_t, 256> kClasses = makeClasses();

constexpr bool isLetter(char c) { return unsigned((c | 0x20) - 'a') < 26u; }
constexpr bool isDigit(char c) { return unsigned(c - '0') < 10u; }

inline const char* skipLetters(const char* p, const char* end)
{
    while (p < end && isLetter(*p))
        ++p;
    return p;
}

inline const char* skipDigits(const char* p, const char* end)
{
    while (p < end && isDigit(*p))
        ++p;
    return p;
}

// hexValue by table, for the escapes that carry all of an Arabic text.
inline constexpr std::array<std::int8_t, 256> kHexDigits = [] {
    std::array<std::int8_t, 256> digits{};
    for (int c = 0; c < 256; ++c)
        digits[std::size_t(c)] = std::int8_t(RtfTokenizer::hexValue(char(c)));
    return digits;
}();

inline int hexDigit(char c) { return kHexDigits[static_cast<unsigned char>(c)]; }

inline bool isEscape(const char* p, const char* end)
{
    return end - p >= 4 && p[0] == '\\' && p[1] == '\'' && (hexDigit(p[2]) | hexDigit(p[3])) >= 0;
}

} // namespace rtf_detail

inline std::uint8_t RtfTokenizer::escapeByte(std::string_view escapes, std::size_t i)
{
    return std::uint8_t(rtf_detail::hexDigit(escapes[4 * i + 2]) << 4 | rtf_detail::hexDigit(escapes[4 * i + 3]));
}

inline void RtfTokenizer::skipBinary(std::int32_t length)
{
    const std::size_t left = std::size_t(end_ - p_);
    p_ += length <= 0 ? 0 : (std::size_t(length) < left ? std::size_t(length) : left);
}

// The end of the number after a control word (sign and digits), or p
// when there is none: a sign alone is no number.
inline const char* RtfTokenizer::paramEnd(const char* p, const char* end)
{
    const char* digits = p + (p < end && *p == '-');
    const char* q = rtf_detail::skipDigits(digits, end);
    return q == digits ? p : q;
}

// Whether a control word's name begins at `start`, and if so its parts.
[[gnu::always_inline]] inline bool RtfTokenizer::scanWord(const char* start, const char* end, WordParts& word)
{
    if (start >= end || !rtf_detail::isLetter(*start))
        return false;
    word.nameEnd = rtf_detail::skipLetters(start + 1, end);
    const std::size_t length = std::size_t(word.nameEnd - start);
    if (end - start >= 8) {
        std::memcpy(&word.key, start, 8);
        if (length < 8)
            word.key &= (std::uint64_t(1) << (8 * length)) - 1;
    } else {
        word.key = wordKey(std::string_view(start, length));
    }
    word.paramEnd = paramEnd(word.nameEnd, end);
    word.next = word.paramEnd + (word.paramEnd < end && *word.paramEnd == ' ');
    return true;
}

inline const char* RtfTokenizer::readParam(const char* p, const char* end, Token& token)
{
    const char* q = paramEnd(p, end);
    if (q != p) {
        token.hasParam = true;
        token.digits = std::string_view(p, std::size_t(q - p));
    }
    return q;
}

inline std::int32_t RtfTokenizer::Token::param() const
{
    if (!hasParam)
        return 0;
    // Font numbers and toggles, most numbers a reader looks at.
    if (digits.size() == 1)
        return digits[0] - '0';
    const bool negative = digits[0] == '-';
    constexpr std::uint64_t kCap = std::uint64_t(std::numeric_limits<std::int32_t>::max());
    std::uint64_t v = 0;
    for (std::size_t i = negative ? 1 : 0; i < digits.size(); ++i) {
        v = v * 10 + std::uint64_t(digits[i] - '0');
        if (v > kCap) {
            v = kCap;
            break;
        }
    }
    return negative ? -std::int32_t(v) : std::int32_t(v);
}

[[gnu::always_inline]] inline RtfTokenizer::Token RtfTokenizer::next(const WordFilter* filter)
{
    Token token;
    const char* p = p_;
    const char* const end = end_;
    while (p < end) {
        const char c = *p;
        if (c == '\\') {
            const char* start = p + 1;
            WordParts word;
            if (scanWord(start, end, word)) {
                const std::size_t length = std::size_t(word.nameEnd - start);
                p = word.next;
                if (filter && !filter->mayHave(word.key, length))
                    continue;
                p_ = p;
                token.kind = Kind::Word;
                token.text = std::string_view(start, length);
                token.key = word.key;
                if (word.paramEnd != word.nameEnd) {
                    token.hasParam = true;
                    token.digits = std::string_view(word.nameEnd, std::size_t(word.paramEnd - word.nameEnd));
                }
                if (length == 3 && word.key == wordKey("bin")) {
                    token.kind = Kind::Binary;
                    skipBinary(token.param());
                    token.text = std::string_view(p, std::size_t(p_ - p));
                }
                return token;
            }
            if (start >= end) {
                p = end;
                break;
            }
            const char d = *start;
            if (d == '\'') {
                if (!rtf_detail::isEscape(p, end)) {
                    // A broken escape is dropped; what follows it is read as usual.
                    p += 2;
                    continue;
                }
                const char* start = p;
                do
                    p += 4;
                while (rtf_detail::isEscape(p, end));
                token.kind = Kind::Hex;
                token.text = std::string_view(start, std::size_t(p - start));
                p_ = p;
                return token;
            }
            p += 2;
            p_ = p;
            if (d == '\r' || d == '\n') {
                // A backslash before a line end is a paragraph mark.
                token.kind = Kind::Word;
                token.text = "par";
                token.key = wordKey("par");
                return token;
            }
            token.kind = Kind::Symbol;
            token.symbol = d;
            return token;
        }
        const std::uint8_t cls = rtf_detail::kClasses[static_cast<unsigned char>(c)];
        if (cls == rtf_detail::Ignored) {
            ++p;
            continue;
        }
        if (cls == rtf_detail::Plain) {
            const char* start = p;
            do
                ++p;
            while (p < end && rtf_detail::kClasses[static_cast<unsigned char>(*p)] == rtf_detail::Plain);
            token.kind = Kind::Text;
            token.text = std::string_view(start, std::size_t(p - start));
            p_ = p;
            return token;
        }
        p_ = p + 1;
        token.kind = c == '{' ? Kind::GroupStart : Kind::GroupEnd;
        return token;
    }
    p_ = p;
    token.kind = Kind::End;
    return token;
}

} // namespace richtext
