// SPDX-License-Identifier: MIT
#pragma once

// The RTF reader's fonts and code pages: the font table as the document
// gives it, and which table a run's bytes decode by. A byte decodes by the
// code page of the font the run picks (its \cpg, else its \fcharset), else
// by the document's; a font's name decodes by its entry's own code page as
// far as it is known. Every character the view would give back otherwise
// is decoded as the view gives it.

#include "platform/richtext/CodePages.h"
#include "platform/richtext/ControlWords.h"
#include "platform/richtext/KeyedHash.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace richtext::rtf {

// Characters QTextDocument::toPlainText() would give back differently are
// stored as it gives them, so that the model's text is the view's. A
// control character other than tab and the line ends gives 0: nothing.
constexpr char16_t forView(char16_t c)
{
    if (c < 0x20)
        return c == u'\t' ? c : (c == u'\n' || c == u'\r') ? u'\n' : 0;
    switch (c) {
    case u'\u00A0': return u' ';
    case u'\u2028':
    case u'\u2029': return u'\n';
    case u'\uFDD0':
    case u'\uFDD1': return u'\uFFFD';
    default: return c;
    }
}

// A 256-entry decode table: ASCII as itself, the upper half by code page.
using DecodeTable = std::array<char16_t, 256>;

// One table for each code page that has one and one for all others, each
// made when first asked for.
class DecodeTables {
public:
    const DecodeTable& forCodePage(int codePage);

private:
    std::array<std::unique_ptr<DecodeTable>, kCodePageTables + 1> tables_;
};

// Appends the characters of `count` bytes (byteAt(i) gives byte i) to
// `out`, all but those that give nothing (0). One at a time: most runs of
// text are a word or two, too short to pay for a call.
template <typename ByteAt>
[[gnu::always_inline]] inline void decodeInto(std::u16string& out, const DecodeTable& table, std::size_t count,
                                              ByteAt byteAt)
{
    for (std::size_t i = 0; i < count; ++i)
        if (const char16_t c = table[byteAt(i)])
            out.push_back(c);
}

struct Font {
    std::int32_t number = 0;
    int charset = 1;  // DEFAULT_CHARSET until the table says otherwise
    int codePage = 0; // \cpg, 0 = by charset
    int family = 0;
    std::string name; // UTF-8
    // The table of its own code page, once text first needs it after the
    // entry; none while the document's decodes it.
    const DecodeTable* decode = nullptr;
    bool resolved = false;

    // Its own code page, or 0 for the document's.
    int ownCodePage() const { return codePage > 0 ? codePage : codePageOfCharset(charset); }
};

// Fonts by number. Word processors number their fonts from 0 up, so most
// numbers index a table, which grows with the count of fonts but never
// beyond a few times it; the others are hashed.
class FontIndex {
public:
    explicit FontIndex(std::uint64_t seed) : far_(16, KeyedHash{seed}) {}

    void add(std::int32_t number, std::int32_t index);

    // -1 for none. A number hashed while the table was smaller stays in the
    // hash until it is given again.
    std::int32_t find(std::int32_t number) const
    {
        if (number >= 0 && std::size_t(number) < near_.size() && near_[std::size_t(number)] >= 0)
            return near_[std::size_t(number)];
        if (far_.empty())
            return -1;
        const auto it = far_.find(number);
        return it == far_.end() ? -1 : it->second;
    }

private:
    std::size_t count_ = 0;
    std::vector<std::int32_t> near_;
    std::unordered_map<std::int32_t, std::int32_t, KeyedHash> far_;
};

// The table a group's picked font decodes by, worked out when text comes
// (every run names its fonts several times over): none after a font word,
// stale when the fonts or the document's code page changed since.
struct DecodeCache {
    const DecodeTable* table = nullptr;
    std::uint64_t generation = 0;
};

class FontTable {
public:
    // Names are kept only for a reader that makes formats.
    FontTable(std::uint64_t seed, bool keepNames);

    // Fonts by number, as places in the table; -1 for none.
    std::int32_t place(std::int32_t number) const { return number < 0 ? -1 : index_.find(number); }
    const Font& at(std::int32_t place) const { return fonts_[std::size_t(place)]; }

    // Counts changes of the fonts and of the document's code page: what was
    // worked out under an earlier count is stale.
    std::uint64_t generation() const { return generation_; }

    void setDocumentCodePage(int codePage);

    // The table the font numbered `picked` decodes by, kept in `cache`.
    const DecodeTable& decodeOf(DecodeCache& cache, std::int32_t picked)
    {
        if (!cache.table || cache.generation != generation_)
            resolve(cache, picked);
        return *cache.table;
    }

    // Reading the table, a group at `depth` of the reader's stack.
    void openTable() { entry_ = -1; }
    // An entry's own word (\f starts one).
    void entryWord(ControlWord word, std::int32_t value, std::size_t depth);
    // The group at `depth` ends.
    void groupEnd(std::size_t depth)
    {
        if (depth == entryDepth_)
            finishEntry();
    }
    void closeTable();

    // Whether text in the table is still the name of an entry.
    bool readingName() const { return entry_ >= 0 && !entryDone_; }
    void nameText(const char16_t* chars, std::size_t count);
    template <typename ByteAt>
    void nameBytes(std::size_t count, ByteAt byteAt)
    {
        if (!readingName())
            return;
        nameChars_.clear();
        decodeInto(nameChars_, nameDecode(), count, byteAt);
        nameText(nameChars_.data(), nameChars_.size());
    }

private:
    void resolve(DecodeCache& cache, std::int32_t picked);
    const DecodeTable& nameDecode();
    void startEntry(std::int32_t number, std::size_t depth);
    void finishEntry();

    const bool keepNames_;
    DecodeTables decode_;
    const DecodeTable* documentDecode_ = nullptr;
    std::uint64_t generation_ = 1;
    std::vector<Font> fonts_;
    FontIndex index_;
    std::int32_t entry_ = -1;    // the entry being read, or none
    std::size_t entryDepth_ = 0; // the stack depth its \f was read at
    bool entryDone_ = false;
    std::u16string nameChars_; // decoded bytes of a name, reused
    std::u16string name_;      // the entry's name so far
};

} // namespace richtext::rtf
