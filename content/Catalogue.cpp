// SPDX-License-Identifier: MIT
#include "content/Catalogue.h"

#include "platform/base/Failure.h"
#include "platform/base/Resources.h"

#include <array>
#include <stdexcept>

namespace content {

namespace {

// Supplies the ten chapter titles and builds the numbered names of chapters and pages. An edition
// may bring its own titles as a resource; this built-in list serves when it has none, and is the
// one the overloads without an edition use.
constexpr Titles titles{
    "مقدمة",
    "تفسير سورة الحجرات",
    "تفسير سورة ق",
    "تفسير سورة الذاريات",
    "تفسير سورة الطور",
    "تفسير سورة النجم",
    "تفسير سورة القمر",
    "تفسير سورة الرحمن",
    "تفسير سورة الواقعة",
    "تفسير سورة الحديد",
};

// Only a build gone wrong leaves titles that are not ten lines.
constexpr std::string_view damagedTitles = "Resource %s is damaged";

} // namespace

Titles chapterTitles(const platform::ResourceModule& edition)
{
    const platform::ResourceEntry* entry = edition.lookup(titlesName, titlesType);
    if (!entry || entry->size == 0)
        return titles;
    // The titles returned are views into the resource's bytes, not copies, so those bytes must
    // outlive them.
    std::string_view blob(reinterpret_cast<const char*>(entry->data), entry->size);
    Titles given;
    for (std::string_view& title : given) {
        const std::size_t end = blob.find('\n');
        // Every title needs its newline, the tenth too; bytes after the tenth are refused as well.
        if (end == std::string_view::npos)
            throw platform::Failure::format(damagedTitles, titlesName);
        title = blob.substr(0, end);
        blob.remove_prefix(end + 1);
    }
    if (!blob.empty())
        throw platform::Failure::format(damagedTitles, titlesName);
    return given;
}

std::span<const std::string_view> chapterTitles() noexcept
{
    return titles;
}

// Chapters count from 1: 1 gives the introduction, while 0 and 11 throw.
std::string_view chapterTitle(int n)
{
    if (n < 1 || n > chapterCount)
        throw std::out_of_range("chapter number");
    return titles[static_cast<std::size_t>(n - 1)];
}

std::string chapterName(int n)
{
    return "trial" + std::to_string(n);
}

std::string pageName(int k)
{
    return "first" + std::to_string(k);
}

} // namespace content
