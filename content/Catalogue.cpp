#include "content/Catalogue.h"

#include <array>
#include <stdexcept>

namespace content {

namespace {

constexpr std::array<std::string_view, chapterCount> titles{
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

} // namespace

std::span<const std::string_view> chapterTitles() noexcept
{
    return titles;
}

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
