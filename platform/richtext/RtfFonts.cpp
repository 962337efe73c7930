// SPDX-License-Identifier: MIT
#include "platform/richtext/RtfFonts.h"

#include "platform/base/Text.h"

namespace richtext::rtf {

namespace {

constexpr int kFallbackCodePage = 1252;

// Every format holds its font's name, so a longer name is cut here: no
// face has one, and memory stays in proportion to the input.
constexpr std::size_t kMaxFontName = 255;

void trim(std::u16string& s)
{
    while (!s.empty() && s.back() == u' ')
        s.pop_back();
    std::size_t lead = 0;
    while (lead < s.size() && s[lead] == u' ')
        ++lead;
    s.erase(0, lead);
}

} // namespace

const DecodeTable& DecodeTables::forCodePage(int codePage)
{
    std::unique_ptr<DecodeTable>& table = tables_[std::size_t(codePageIndex(codePage))];
    if (!table) {
        table = std::make_unique<DecodeTable>();
        const char16_t* upper = codePageUpperHalf(codePage);
        for (int b = 0; b < 256; ++b)
            (*table)[std::size_t(b)] = forView(b < 0x80 ? char16_t(b) : upper ? upper[b - 0x80] : u'\uFFFD');
    }
    return *table;
}

void FontIndex::add(std::int32_t number, std::int32_t index)
{
    ++count_;
    if (number >= 0 && std::size_t(number) < std::max<std::size_t>(4096, 8 * count_)) {
        if (std::size_t(number) >= near_.size())
            near_.resize(std::size_t(number) + 1, -1);
        near_[std::size_t(number)] = index;
    } else {
        far_[number] = index;
    }
}

FontTable::FontTable(std::uint64_t seed, bool keepNames) : keepNames_(keepNames), index_(seed)
{
    documentDecode_ = &decode_.forCodePage(kFallbackCodePage);
}

void FontTable::setDocumentCodePage(int codePage)
{
    documentDecode_ = &decode_.forCodePage(codePage);
    ++generation_;
}

void FontTable::resolve(DecodeCache& cache, std::int32_t picked)
{
    const std::int32_t at = place(picked);
    Font* font = at >= 0 ? &fonts_[std::size_t(at)] : nullptr;
    if (font && !font->resolved) {
        const int codePage = font->ownCodePage();
        font->decode = codePage ? &decode_.forCodePage(codePage) : nullptr;
        font->resolved = true;
    }
    cache.table = font && font->decode ? font->decode : documentDecode_;
    cache.generation = generation_;
}

const DecodeTable& FontTable::nameDecode()
{
    const int codePage = entry_ >= 0 ? fonts_[std::size_t(entry_)].ownCodePage() : 0;
    return codePage ? decode_.forCodePage(codePage) : *documentDecode_;
}

void FontTable::entryWord(ControlWord word, std::int32_t value, std::size_t depth)
{
    if (word == ControlWord::Font) {
        startEntry(value, depth);
        return;
    }
    if (entry_ < 0)
        return;
    Font& font = fonts_[std::size_t(entry_)];
    switch (word) {
    case ControlWord::Charset: font.charset = value; break;
    case ControlWord::CodePage: font.codePage = value; break;
    case ControlWord::FamilyNil: font.family = 0; break;
    case ControlWord::FamilyRoman: font.family = 1; break;
    case ControlWord::FamilySwiss: font.family = 2; break;
    case ControlWord::FamilyModern: font.family = 3; break;
    case ControlWord::FamilyScript: font.family = 4; break;
    case ControlWord::FamilyDecor: font.family = 5; break;
    case ControlWord::FamilyTech: font.family = 6; break;
    case ControlWord::FamilyBidi: font.family = 7; break;
    default: break;
    }
}

// A font is known from its \f on, so that its number costs one entry in
// the index however many tables there are; a later entry of the same
// number takes its place.
void FontTable::startEntry(std::int32_t number, std::size_t depth)
{
    finishEntry();
    entry_ = std::int32_t(fonts_.size());
    fonts_.emplace_back().number = number;
    index_.add(number, entry_);
    ++generation_;
    entryDepth_ = depth;
    entryDone_ = false;
}

void FontTable::nameText(const char16_t* chars, std::size_t count)
{
    if (!readingName())
        return;
    const char16_t* nameEnd = std::find(chars, chars + count, u';');
    if (keepNames_) // a font's name shows only in the formats
        name_.append(
            chars,
            std::min<std::size_t>(std::size_t(nameEnd - chars), kMaxFontName - std::min(kMaxFontName, name_.size())));
    if (nameEnd != chars + count) {
        finishEntry();
        entryDone_ = true;
    }
}

void FontTable::finishEntry()
{
    if (entry_ < 0)
        return;
    Font& font = fonts_[std::size_t(entry_)];
    if (keepNames_) {
        trim(name_);
        font.name = platform::utf8(name_);
        name_.clear();
    }
    entry_ = -1;
}

void FontTable::closeTable()
{
    finishEntry();
    ++generation_;
}

} // namespace richtext::rtf
