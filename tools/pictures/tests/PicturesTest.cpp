// Checks the painted pictures in the edition folder against the layout the
// windows use: every hot-spot must sit on a painted button of its own size.

#include "platform/base/Jpeg.h"
#include "layouts/Edition.h"

#include <gtest/gtest.h>

#include <QImage>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <ostream>
#include <string>
#include <vector>

namespace {

using layouts::Paint;
using layouts::Picture;
using layouts::Rect;
using layouts::Spot;

std::vector<unsigned char> readEntry(const Picture& picture)
{
    const std::string path = std::string(KITAB_EDITION_DIR) + "/" + layouts::entryName(picture);
    std::ifstream in(path, std::ios::binary);
    EXPECT_TRUE(in) << path;
    return std::vector<unsigned char>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

struct Colour {
    double r = 0, g = 0, b = 0;
    double distance(const Colour& o) const { return std::hypot(r - o.r, g - o.g, b - o.b); }
    double luma() const { return 0.299 * r + 0.587 * g + 0.114 * b; }
};

// A decoded edition picture with pixel look-ups.
class Decoded {
public:
    explicit Decoded(const Picture& picture)
        : picture_(picture), image_(platform::decodeJpeg(readEntry(picture)))
    {
    }

    const platform::RgbImage& image() const { return image_; }

    Colour at(int x, int y) const
    {
        const std::size_t i = (static_cast<std::size_t>(y) * image_.width + x) * 3;
        return {double(image_.rgb[i]), double(image_.rgb[i + 1]), double(image_.rgb[i + 2])};
    }

    bool inPicture(int x, int y) const { return x >= 0 && y >= 0 && x < image_.width && y < image_.height; }

    // Whether another button or a control's frame covers the pixel.
    bool inOtherSpot(const Spot& self, int x, int y) const
    {
        for (const Spot& other : picture_.spots) {
            if (&other == &self || other.paint == Paint::Heading || other.paint == Paint::Nothing)
                continue;
            const int reach = other.paint == Paint::ControlFrame ? 3
                : other.paint == Paint::BrowserFrame          ? 11
                                                              : 0;
            const Rect painted{other.rect.left - reach, other.rect.top - reach, other.rect.width + 2 * reach,
                               other.rect.height + 2 * reach};
            if (painted.contains(x, y))
                return true;
        }
        return false;
    }

    // Mean colour of the pixels whose distance outside `r` lies in [from, to]
    // (0 = inside), skipping pixels of other buttons and beyond the picture.
    Colour meanRing(const Spot& self, const Rect& r, int from, int to) const
    {
        Colour sum;
        int count = 0;
        for (int y = r.top - to; y < r.bottom() + to; ++y)
            for (int x = r.left - to; x < r.right() + to; ++x) {
                const int dx = std::max({r.left - x, x - (r.right() - 1), 0});
                const int dy = std::max({r.top - y, y - (r.bottom() - 1), 0});
                const int d = std::max(dx, dy);
                if (d < from || d > to || !inPicture(x, y) || (d > 0 && inOtherSpot(self, x, y)))
                    continue;
                const Colour c = at(x, y);
                sum.r += c.r;
                sum.g += c.g;
                sum.b += c.b;
                ++count;
            }
        EXPECT_GT(count, 0);
        if (count > 0) {
            sum.r /= count;
            sum.g /= count;
            sum.b /= count;
        }
        return sum;
    }

private:
    const Picture& picture_;
    platform::RgbImage image_;
};

// A publisher's own picture is copied as it stands; what it paints is theirs.
bool fromPublisher(const Picture& picture)
{
    const std::string book = KITAB_BOOK_DIR;
    return !book.empty() && std::filesystem::exists(std::filesystem::path(book) / "pictures" / std::string(picture.bookFile));
}

#define SKIP_PUBLISHER_PICTURE(picture)                                  \
    if (fromPublisher(picture))                                          \
    GTEST_SKIP() << "the publisher's own " << (picture).bookFile

const Decoded& decoded(const Picture& picture)
{
    static std::map<std::string_view, Decoded> cache;
    auto found = cache.find(picture.name);
    if (found == cache.end())
        found = cache.emplace(picture.name, Decoded(picture)).first;
    return found->second;
}

// --- every picture at its size -------------------------------------------

class PictureSize : public testing::TestWithParam<Picture> {};

TEST_P(PictureSize, DecodesAtExactlyItsSize)
{
    const Picture& picture = GetParam();
    if (picture.encoding == layouts::Encoding::Png) {
        const std::vector<unsigned char> bytes = readEntry(picture);
        QImage icon;
        ASSERT_TRUE(icon.loadFromData(bytes.data(), static_cast<int>(bytes.size()), "PNG"));
        EXPECT_EQ(icon.width(), picture.size.width);
        EXPECT_EQ(icon.height(), picture.size.height);
        EXPECT_FALSE(icon.hasAlphaChannel());
        // IHDR: bit depth 8, colour type 2 (RGB), so 24 bits per pixel.
        ASSERT_GT(bytes.size(), 26u);
        EXPECT_EQ(bytes[24], 8);
        EXPECT_EQ(bytes[25], 2);
        return;
    }
    const platform::RgbImage& image = decoded(picture).image();
    EXPECT_EQ(image.width, picture.size.width);
    EXPECT_EQ(image.height, picture.size.height);
}

INSTANTIATE_TEST_SUITE_P(Edition, PictureSize, testing::ValuesIn(layouts::allPictures),
                         [](const auto& info) { return std::string(info.param.name); });

// --- painted buttons under the hot-spots ---------------------------------

struct SpotCase {
    const Picture* picture;
    const Spot* spot;
};

void PrintTo(const SpotCase& c, std::ostream* out)
{
    *out << c.picture->name << " " << c.spot->name;
}

std::vector<SpotCase> spotsOf(bool (*wanted)(Paint))
{
    std::vector<SpotCase> cases;
    for (const Picture& picture : layouts::allPictures)
        for (const Spot& spot : picture.spots)
            if (wanted(spot.paint))
                cases.push_back({&picture, &spot});
    return cases;
}

std::string caseName(const testing::TestParamInfo<SpotCase>& info)
{
    return std::string(info.param.picture->name) + "_" + std::string(info.param.spot->name);
}

class PaintedButton : public testing::TestWithParam<SpotCase> {};

TEST_P(PaintedButton, StandsOutFromItsSurroundings)
{
    SKIP_PUBLISHER_PICTURE(*GetParam().picture);
    const Decoded& d = decoded(*GetParam().picture);
    const Spot& spot = *GetParam().spot;
    const Colour inside = d.meanRing(spot, spot.rect, 0, 0);
    const Colour around = d.meanRing(spot, spot.rect, 1, 3);
    EXPECT_GT(inside.distance(around), 50.0) << "inside luma " << inside.luma() << ", around " << around.luma();
}

// Along the middle line of each side, the strongest step in brightness must
// lie within 2 px of the hot-spot's edge. Sides that meet another button or
// frame, or leave the picture, have no outside to compare with.
TEST_P(PaintedButton, EdgesLieOnTheHotSpotEdges)
{
    SKIP_PUBLISHER_PICTURE(*GetParam().picture);
    const Decoded& d = decoded(*GetParam().picture);
    const Spot& spot = *GetParam().spot;
    const Rect& r = spot.rect;
    struct Side {
        const char* name;
        int edge;        // first pixel beyond the boundary, moving outward-to-inward
        int fixed;       // the row or column of the probe
        bool horizontal; // probe runs along x
        int inward;      // +1 or -1
    };
    const Side sides[] = {
        {"left", r.left, r.top + r.height / 2, true, +1},
        {"right", r.right() - 1, r.top + r.height / 2, true, -1},
        {"top", r.top, r.left + r.width / 2, false, +1},
        {"bottom", r.bottom() - 1, r.left + r.width / 2, false, -1},
    };
    int checked = 0;
    for (const Side& side : sides) {
        auto point = [&](int offset) {
            const int along = side.edge + side.inward * offset;
            return side.horizontal ? std::pair{along, side.fixed} : std::pair{side.fixed, along};
        };
        const auto [ox, oy] = point(-1);
        if (!d.inPicture(ox, oy) || d.inOtherSpot(spot, ox, oy))
            continue;
        // Pixel offsets from -4 (outside) to +3 (inside); boundary k lies
        // between k-1 and k.
        int best = 0;
        double bestStep = -1;
        for (int k = -3; k <= 3; ++k) {
            const auto [ax, ay] = point(k - 1);
            const auto [bx, by] = point(k);
            if (!d.inPicture(ax, ay) || !d.inPicture(bx, by) || d.inOtherSpot(spot, ax, ay))
                continue;
            const double step = std::abs(d.at(bx, by).luma() - d.at(ax, ay).luma());
            if (step > bestStep) {
                bestStep = step;
                best = k;
            }
        }
        EXPECT_LE(std::abs(best), 2) << side.name << " edge found " << best << " px inward";
        EXPECT_GT(bestStep, 25.0) << side.name << " edge too faint";
        ++checked;
    }
    EXPECT_GE(checked, 2);
}

INSTANTIATE_TEST_SUITE_P(Edition, PaintedButton, testing::ValuesIn(spotsOf(layouts::isClickable)), caseName);

// --- frames behind the controls ------------------------------------------

bool isFrame(Paint paint)
{
    return paint == Paint::ControlFrame || paint == Paint::BrowserFrame;
}

class ControlFrame : public testing::TestWithParam<SpotCase> {};

// The frame hugs the control: its ring, 1 to 2 px outside the control, differs
// from the control's bed and from the ground a few pixels further out.
TEST_P(ControlFrame, HugsTheControl)
{
    SKIP_PUBLISHER_PICTURE(*GetParam().picture);
    const Decoded& d = decoded(*GetParam().picture);
    const Spot& spot = *GetParam().spot;
    const Colour bed = d.meanRing(spot, spot.rect, 0, 0);
    const Colour ring = d.meanRing(spot, spot.rect, 1, 2);
    if (spot.paint == Paint::BrowserFrame) {
        // A dark bed for the browser inside a light frame.
        const Colour frame = d.meanRing(spot, spot.rect, 5, 9);
        EXPECT_LT(bed.luma(), 60.0);
        EXPECT_LT(ring.luma(), 60.0);
        EXPECT_GT(frame.luma() - bed.luma(), 120.0);
        return;
    }
    const Colour ground = d.meanRing(spot, spot.rect, 6, 8);
    EXPECT_GT(ring.distance(bed), 50.0);
    EXPECT_GT(ring.distance(ground), 40.0);
}

INSTANTIATE_TEST_SUITE_P(Edition, ControlFrame, testing::ValuesIn(spotsOf(isFrame)), caseName);

// A control with a colour of its own (the reader's cream) has its frame's bed
// painted in it, so no seam shows should the control be a pixel short.
TEST(ReaderPicture, ControlBedsAreTheControlsColour)
{
    const Picture& picture = layouts::reader.picture;
    SKIP_PUBLISHER_PICTURE(picture);
    const Decoded& d = decoded(picture);
    for (const Spot& spot : picture.spots) {
        if (spot.paint != Paint::ControlFrame)
            continue;
        ASSERT_TRUE(spot.colour) << spot.name;
        const Colour bed = d.meanRing(spot, spot.rect, 0, 0);
        const Colour own{double(spot.colour->red()), double(spot.colour->green()), double(spot.colour->blue())};
        EXPECT_LT(bed.distance(own), 6.0) << spot.name;
    }
}

} // namespace
