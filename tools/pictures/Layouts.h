#pragma once

// Where the windows' controls and hot-spots lie, in window pixels. The
// windows lay their transparent hot-spots over exactly these rectangles, so
// every painted button fills its rectangle and the click area is what the
// user sees.

#include <span>
#include <string_view>

namespace pictures {

struct Rect {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;

    constexpr int right() const { return left + width; }   // one past the last column
    constexpr int bottom() const { return top + height; }  // one past the last row
    constexpr bool contains(int x, int y) const
    {
        return x >= left && x < right() && y >= top && y < bottom();
    }
};

enum class SpotKind {
    Button,        // a captioned button filling the hot-spot
    BackButton,    // a captioned button with an arrow
    PrintButton,   // a captioned button with a printer symbol
    CloseIcon,     // a round button with a cross
    MinimiseIcon,  // a round button with a bar
    ControlFrame,  // a frame just around a control, which covers its inside
    BrowserFrame,  // a light frame around the dark bed of the page browser
    Heading,       // a caption painted into the picture, not clickable
};

constexpr bool isClickable(SpotKind kind)
{
    return kind == SpotKind::Button || kind == SpotKind::BackButton || kind == SpotKind::PrintButton
        || kind == SpotKind::CloseIcon || kind == SpotKind::MinimiseIcon;
}

struct Spot {
    std::string_view name;     // the control or hot-spot of the window
    std::string_view caption;  // UTF-8, empty for icons and frames
    Rect rect;
    SpotKind kind;
};

enum class Encoding { Jpeg, Png };

struct Picture {
    std::string_view entry;      // the blob's name in the edition
    std::string_view bookFile;   // a publisher's replacement under <book>/pictures/
    int width;
    int height;
    Encoding encoding;
    std::span<const Spot> spots;
};

inline constexpr Spot mainSpots[] = {
    {"Label4", "الفهرس", {496, 56, 129, 49}, SpotKind::Button},
    {"Label5", "البحث", {496, 136, 129, 49}, SpotKind::Button},
    {"Label6", "عن المؤلف", {496, 216, 129, 49}, SpotKind::Button},
    {"Label7", "عن الناشر", {496, 296, 129, 49}, SpotKind::Button},
    {"Label8", "مؤلفات المؤلف", {496, 376, 129, 49}, SpotKind::Button},
    {"Label10", "", {570, 6, 33, 25}, SpotKind::MinimiseIcon},
    {"Label9", "", {604, 5, 33, 25}, SpotKind::CloseIcon},
    {"Label11", "خروج", {553, 456, 73, 25}, SpotKind::Button},
};

inline constexpr Spot readerSpots[] = {
    {"ListBox1", "", {44, 57, 713, 112}, SpotKind::ControlFrame},
    {"RichEdit1", "", {45, 243, 711, 308}, SpotKind::ControlFrame},
    {"Edit1", "", {569, 194, 141, 25}, SpotKind::ControlFrame},
    {"ListHeading", "الفهرس", {300, 18, 200, 34}, SpotKind::Heading},
    {"TextHeading", "النص", {300, 204, 200, 34}, SpotKind::Heading},
    {"Label4", "ابحث", {720, 192, 73, 33}, SpotKind::Button},
    {"Label2", "", {727, 4, 33, 28}, SpotKind::MinimiseIcon},
    {"Label1", "", {761, 4, 33, 28}, SpotKind::CloseIcon},
    {"Label3", "عودة", {710, 565, 65, 28}, SpotKind::BackButton},
    {"Label5", "طباعة", {32, 555, 80, 28}, SpotKind::PrintButton},
};

inline constexpr Spot searchSpots[] = {
    {"Edit1", "", {220, 30, 127, 21}, SpotKind::ControlFrame},
    {"ListBox1", "", {20, 74, 601, 142}, SpotKind::ControlFrame},
    {"QueryHeading", "البحث في الكتاب", {434, 24, 140, 33}, SpotKind::Heading},
    {"Label4", "ابحث", {360, 24, 65, 33}, SpotKind::Button},
    {"Label2", "", {583, 6, 29, 25}, SpotKind::MinimiseIcon},
    {"Label1", "", {610, 7, 25, 20}, SpotKind::CloseIcon},
};

inline constexpr Spot viewerSpots[] = {
    {"WebBrowser1", "", {47, 66, 706, 481}, SpotKind::BrowserFrame},
    {"Label2", "", {727, 4, 33, 28}, SpotKind::MinimiseIcon},
    {"Label1", "", {761, 4, 33, 29}, SpotKind::CloseIcon},
    {"Label3", "عودة", {700, 565, 57, 28}, SpotKind::BackButton},
};

inline constexpr Picture splashPicture{"JPEG.TSPLASHF", "tsplashf.jpg", 550, 315, Encoding::Jpeg, {}};
inline constexpr Picture mainPicture{"JPEG.TMAINF", "tmainf.jpg", 640, 480, Encoding::Jpeg, mainSpots};
inline constexpr Picture readerPicture{"JPEG.TBOOKF", "tbookf.jpg", 800, 600, Encoding::Jpeg, readerSpots};
inline constexpr Picture searchPicture{"JPEG.TSEARCHF", "tsearchf.jpg", 640, 250, Encoding::Jpeg, searchSpots};
inline constexpr Picture viewerPicture{"JPEG.THTMLF", "thtmlf.jpg", 800, 600, Encoding::Jpeg, viewerSpots};
inline constexpr Picture iconPicture{"ICON.MAINICON", "mainicon.png", 48, 48, Encoding::Png, {}};

inline constexpr Picture allPictures[] = {
    splashPicture, mainPicture, readerPicture, searchPicture, viewerPicture, iconPicture,
};

// The spot of a picture by its control's name; null when the picture has none.
constexpr const Spot* findSpot(const Picture& picture, std::string_view name)
{
    for (const Spot& spot : picture.spots)
        if (spot.name == name)
            return &spot;
    return nullptr;
}

// The book's title, shown by the splash and the main menu.
inline constexpr std::string_view bookTitle = "تفسير السور";
inline constexpr std::string_view bookSubtitle = "من سورة الحجرات إلى سورة الحديد";

} // namespace pictures
