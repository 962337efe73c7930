// SPDX-License-Identifier: MIT
#pragma once

// The shape of a window's layout table. Each window has one table (a header
// beside this one): its picture, its client size, and every control,
// hot-spot and painted word over the picture, in window pixels. The edition
// builder paints the picture from the table and the window places its
// widgets from the same rows, so moving a button is editing one row.

#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace layouts {

struct Size {
    int width = 0;
    int height = 0;
};

struct Rect {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;

    constexpr int right() const { return left + width; }  // one past the last column
    constexpr int bottom() const { return top + height; } // one past the last row
    constexpr bool contains(int x, int y) const { return x >= left && x < right() && y >= top && y < bottom(); }
};

// A colour in the form 0x00BBGGRR: red in the low byte, blue in the third.
struct Colour {
    unsigned bgr = 0;

    constexpr int red() const { return static_cast<int>(bgr & 0xFF); }
    constexpr int green() const { return static_cast<int>((bgr >> 8) & 0xFF); }
    constexpr int blue() const { return static_cast<int>((bgr >> 16) & 0xFF); }
};

// The selected text and list entry in every window: white on a blue that
// stands 5.4:1 from the white and from the cream of the controls, and 3.9:1
// from the black focus frame of a list's entry.
inline constexpr Colour selectionBack{0xA86F1F};
inline constexpr Colour selectionText{0xFFFFFF};

// What the picture shows under a spot.
enum class Paint {
    Nothing,      // a control or click area with nothing painted for it
    Button,       // a captioned button filling the hot-spot
    BackButton,   // a captioned button with an arrow
    PrintButton,  // a captioned button with a printer symbol
    CloseIcon,    // a round button with a cross
    MinimiseIcon, // a round button with a bar
    ControlFrame, // a frame just around a control, which covers its inside
    BrowserFrame, // a light frame around the dark bed of the page browser
    Heading,      // a caption painted into the picture, not clickable
};

constexpr bool isClickable(Paint paint)
{
    return paint == Paint::Button || paint == Paint::BackButton || paint == Paint::PrintButton
        || paint == Paint::CloseIcon || paint == Paint::MinimiseIcon;
}

struct Spot {
    std::string_view name; // the window's member; a heading's own name
    Rect rect;
    Paint paint = Paint::Nothing;
    std::string_view caption = {};     // the painted word, UTF-8
    std::optional<Colour> colour = {}; // a control's own colour; none: the system's
};

// How a screen reader names a hot-spot: the word painted under it, or what
// an icon does.
constexpr std::string_view spokenName(const Spot& spot)
{
    if (spot.paint == Paint::CloseIcon)
        return "إغلاق";
    if (spot.paint == Paint::MinimiseIcon)
        return "تصغير";
    return spot.caption;
}

// How a screen reader hears a list entry's place: its number from 1, then
// the count.
inline constexpr std::string_view positionWords = "%1 من %2";

enum class Encoding { Jpeg, Png };

// The same picture at another size in pixels, painted from the same drawing,
// never scaled: a window's picture at twice its size for screens of twice
// the density (Qt's @2x), the icon at each size a desktop asks for. Its blob
// has the picture's type.
struct OtherSize {
    std::string_view name;     // the blob's resource name
    std::string_view bookFile; // a publisher's own under <book>/pictures/
    Size size;
};

struct Picture {
    std::string_view type; // the blob's resource type and name
    std::string_view name;
    std::string_view bookFile; // a publisher's replacement under <book>/pictures/
    Size size;                 // in window pixels
    Encoding encoding;
    std::span<const Spot> spots = {}; // what lies over the picture; none on the icon
    std::span<const OtherSize> otherSizes = {};
};

struct Window {
    Picture picture;
    Size client; // as created
    Size shown;  // after the window's on-show step
};

// The blob's file name in the edition folder: "JPEG.TBOOKF".
inline std::string entryName(const Picture& picture)
{
    return std::string(picture.type) + "." + std::string(picture.name);
}

// "JPEG.TBOOKF@2X".
inline std::string entryName(const Picture& picture, const OtherSize& other)
{
    return std::string(picture.type) + "." + std::string(other.name);
}

// A window's row by name, looked up while compiling: a name that is not in
// the table does not build.
consteval const Spot& spot(const Window& window, std::string_view name)
{
    for (const Spot& s : window.picture.spots)
        if (s.name == name)
            return s;
    throw "no such spot in the window's table";
}

} // namespace layouts
