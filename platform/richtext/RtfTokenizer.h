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
    static std::uint8_t escapeByte(std::string_view escapes, std::size_t i)
    {
        return std::uint8_t(hexValue(escapes[4 * i + 2]) << 4 | hexValue(escapes[4 * i + 3]));
    }

    explicit RtfTokenizer(std::string_view input)
        : begin_(input.data()), p_(input.data()), end_(input.data() + input.size())
    {
    }

    Token next() { return next(nullptr); }

    // As next(), but words whose filterIndex bit is clear in `filter`
    // (when given) are stepped over without a token: most words of a
    // document change nothing for a given reader.
    Token next(const std::uint64_t* filter);

    // (length, first letter, second letter): a letter's low five bits tell
    // it from the other letters, in either case.
    static constexpr std::size_t kFilterBits = (kMaxWordLength + 1) * 32 * 32;
    static constexpr std::size_t filterIndex(std::string_view name)
    {
        const std::size_t second = name.size() > 1 ? std::size_t(name[1] & 31) : 0;
        return (name.size() * 32 + std::size_t(name[0] & 31)) * 32 + second;
    }

    // Skips the rest of the group whose '{' was read last, through its
    // closing '}' (or the end of the input), without looking at words
    // except \bin, whose data may hold braces.
    void skipGroup();

    std::size_t position() const { return std::size_t(p_ - begin_); }

    static constexpr int hexValue(char c)
    {
        return (c >= '0' && c <= '9') ? c - '0'
            : (c >= 'a' && c <= 'f')  ? c - 'a' + 10
            : (c >= 'A' && c <= 'F')  ? c - 'A' + 10
                                      : -1;
    }

private:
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

inline bool isEscape(const char* p, const char* end)
{
    return end - p >= 4 && p[0] == '\\' && p[1] == '\'' && RtfTokenizer::hexValue(p[2]) >= 0
        && RtfTokenizer::hexValue(p[3]) >= 0;
}

} // namespace rtf_detail

inline void RtfTokenizer::skipBinary(std::int32_t length)
{
    const std::size_t left = std::size_t(end_ - p_);
    p_ += length <= 0 ? 0 : (std::size_t(length) < left ? std::size_t(length) : left);
}

// One number after a control word: sign and digits, all consumed.
inline const char* RtfTokenizer::readParam(const char* p, const char* end, Token& token)
{
    const char* q = p;
    if (q < end && *q == '-')
        ++q;
    if (q >= end || !rtf_detail::isDigit(*q))
        return p;
    do
        ++q;
    while (q < end && rtf_detail::isDigit(*q));
    token.hasParam = true;
    token.digits = std::string_view(p, std::size_t(q - p));
    return q;
}

inline std::int32_t RtfTokenizer::Token::param() const
{
    if (!hasParam)
        return 0;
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

[[gnu::always_inline]] inline RtfTokenizer::Token RtfTokenizer::next(const std::uint64_t* filter)
{
    Token token;
    const char* p = p_;
    const char* const end = end_;
    while (p < end) {
        const char c = *p;
        if (c == '\\') {
            if (p + 1 >= end) {
                p = end;
                break;
            }
            const char d = p[1];
            if (rtf_detail::isLetter(d)) {
                const char* start = ++p;
                do
                    ++p;
                while (p < end && rtf_detail::isLetter(*p));
                const std::size_t length = std::size_t(p - start);
                token.kind = Kind::Word;
                token.text = std::string_view(start, length);
                p = readParam(p, end, token);
                if (p < end && *p == ' ')
                    ++p;
                p_ = p;
                if (length == 3 && start[0] == 'b' && start[1] == 'i' && start[2] == 'n') {
                    token.kind = Kind::Binary;
                    skipBinary(token.param());
                    token.text = std::string_view(p, std::size_t(p_ - p));
                    return token;
                }
                if (filter && length <= kMaxWordLength) {
                    const std::size_t i = filterIndex(token.text);
                    if (!((filter[i / 64] >> (i % 64)) & 1)) {
                        token.hasParam = false;
                        continue;
                    }
                }
                if (end - start >= 8) {
                    std::uint64_t key;
                    std::memcpy(&key, start, 8);
                    if (length < 8)
                        key &= (std::uint64_t(1) << (8 * length)) - 1;
                    token.key = key;
                } else {
                    token.key = wordKey(token.text);
                }
                return token;
            }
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
