// SPDX-License-Identifier: MIT
#include "tools/chapters/FontTable.h"

#include "platform/base/Failure.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace edition {
namespace {

struct Variant {
    int charset;
    std::string_view suffix;
};

// Order matters: a family's variants are taken from the front, and the last family reached may get
// just the first few.
constexpr std::array<Variant, 8> kVariants = {{
    {238, " CE"}, {204, " Cyr"}, {161, " Greek"}, {162, " Tur"},
    {177, " (Hebrew)"}, {178, " (Arabic)"}, {186, " Baltic"}, {163, " (Vietnamese)"},
}};

struct Entry {
    std::string family;
    std::string panose;
    std::string name;
    int charset = 0;
    FontRole role = FontRole::Main;
    // Must be tested before role, because a filler entry keeps the default role Main and would
    // otherwise overwrite the number of the real main font.
    bool named = false; // selected by runs
};

std::string entryRtf(int number, const Entry& e)
{
    std::string s = "{\\f" + std::to_string(number);
    if (e.charset != 0 || e.family == "froman")
        s += "\\fbidi ";
    s += "\\" + e.family + "\\fcharset" + std::to_string(e.charset) + "\\fprq2";
    // The panose group's brace ends \fprq2 by itself. Without the group a space must do it, or a
    // name starting with a digit would run into the number.
    if (!e.panose.empty())
        s += "{\\*\\panose " + e.panose + "}";
    else
        s += " ";
    s += e.name + ";}";
    return s;
}

} // namespace

FontTable::FontTable(int entries, const std::vector<FontFamily>& families, Prng& rng)
{
    // The five fonts the chapter's runs and defaults name.
    std::vector<Entry> named = {
        {"froman", "02010000000000000000", "Simplified Arabic", 178, FontRole::Main, true},
        {"froman", "", "Lotus Linotype (Arabic)", 178, FontRole::Lotus, true},
        {"fswiss", "", "Arial Unicode MS (Arabic)", 178, FontRole::Unicode, true},
        {"fnil", "00000400000000000000", "Lotus Linotype", 0, FontRole::Latin, true},
    };
    // Takes off \f0 and the four named fonts: a table of 657 entries needs 652 fillers, and one of
    // 5 needs none.
    const int fillers = entries - 1 - static_cast<int>(named.size());
    if (fillers < 0)
        throw platform::Failure("A font table needs at least five entries");

    const int familyCount = static_cast<int>(families.size());
    // Up to 20 fillers are all plain families. Beyond that about one in nine is, since a family
    // can bring eight variants: 652 fillers give 660 / 9 + 1 = 74 families and leave 578 variants,
    // within the 75 * 8 = 600 available.
    int baseCount = fillers <= 20 ? fillers : std::max(20, (fillers + 8) / 9 + 1);
    baseCount = std::min(baseCount, familyCount);

    std::vector<int> order(static_cast<std::size_t>(familyCount));
    for (int i = 0; i < familyCount; ++i)
        order[static_cast<std::size_t>(i)] = i;
    rng.shuffle(order);

    std::vector<Entry> base;
    for (int i = 0; i < baseCount; ++i) {
        const FontFamily& f = families[static_cast<std::size_t>(order[static_cast<std::size_t>(i)])];
        base.push_back({f.family, f.panose, f.name, 0});
    }
    // The named fonts stand among the first families, where a word
    // processor lists the fonts a document uses.
    for (Entry& e : named) {
        // The bound follows base as it grows, so the position stays within 0 to 10 and never
        // passes the end.
        const int at = rng.below(std::min<int>(static_cast<int>(base.size()), 10) + 1);
        base.insert(base.begin() + at, e);
    }

    std::vector<Entry> variants;
    const int wanted = fillers - baseCount;
    // Times New Roman is written by hand as \f0 and so is not added to base; it is put in here so
    // that its variants are listed too.
    std::vector<Entry> variantBases = {{"froman", "", "Times New Roman", 0}};
    for (const Entry& e : base)
        if (!e.named)
            variantBases.push_back(e);
    for (const Entry& b : variantBases) {
        for (const Variant& v : kVariants) {
            if (static_cast<int>(variants.size()) >= wanted)
                break;
            variants.push_back({b.family, "", b.name + std::string(v.suffix), v.charset});
        }
    }
    // Reached when the cap at familyCount leaves too few families to make up the wanted variants.
    if (static_cast<int>(variants.size()) < wanted)
        throw platform::Failure("Too few font families for the font table");

    rtf_ = "{\\fonttbl{\\f0\\fbidi \\froman\\fcharset0\\fprq2{\\*\\panose 02020603050405020304}Times New Roman;}";
    int number = 0;
    count_ = 1;
    auto add = [&](const Entry& e, int gap) {
        // Each gap is at least 1, so numbers rise strictly and none is used twice. The number
        // counts as given before the entry is written, which lets the switch below record it for
        // the role.
        number += gap;
        rtf_ += "\r\n" + entryRtf(number, e);
        ++count_;
        if (e.named) {
            switch (e.role) {
            case FontRole::Main: main_ = number; break;
            case FontRole::Lotus: lotus_ = number; break;
            case FontRole::Unicode: unicode_ = number; break;
            case FontRole::Latin: latin_ = number; break;
            }
        }
    };
    for (const Entry& e : base)
        add(e, rng.chance(70) ? 1 : rng.between(2, 9));
    // Opens a gap between the families and their variants; the first variant then stands one
    // further on.
    number += rng.between(100, 300);
    for (const Entry& e : variants)
        add(e, 1);
    rtf_ += "}";
}

int FontTable::number(FontRole role) const
{
    switch (role) {
    case FontRole::Main: return main_;
    case FontRole::Lotus: return lotus_;
    case FontRole::Unicode: return unicode_;
    case FontRole::Latin: return latin_;
    }
    // The constructor gives all four roles a number, so this serves a value outside the switch and
    // names \f0.
    return 0;
}

} // namespace edition
