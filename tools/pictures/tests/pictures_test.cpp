// SPDX-License-Identifier: MIT
// Checks the painted pictures in the edition folder against the layout the
// windows use: every hot-spot must sit on a painted button of its own size,
// in the window's own pixels and in the picture at twice its size, where
// each spot covers twice its rectangle.

#include "platform/base/Jpeg.h"
#include "layouts/Edition.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QSvgRenderer>

#include <algorithm>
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

std::vector<unsigned char> readEntry(const std::string& entry)
{
    const std::string path = std::string(KITAB_EDITION_DIR) + "/" + entry;
    std::ifstream in(path, std::ios::binary);
    EXPECT_TRUE(in) << path;
    return std::vector<unsigned char>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The scales a window's picture is painted at: its own pixels, and twice
// as many a side for screens of twice the density.
constexpr int scales[] = {1, 2};

// The blob of a window's picture at a scale.
std::string entryAt(const Picture& picture, int scale)
{
    if (scale == 1)
        return layouts::entryName(picture);
    for (const layouts::OtherSize& other : picture.otherSizes)
        if (other.size.width == picture.size.width * scale)
            return layouts::entryName(picture, other);
    ADD_FAILURE() << picture.name << " has no picture at scale " << scale;
    return {};
}

// A rectangle of window pixels in the picture's pixels at a scale.
Rect scaled(const Rect& r, int scale)
{
    return {r.left * scale, r.top * scale, r.width * scale, r.height * scale};
}

struct Colour {
    double r = 0, g = 0, b = 0;
    double distance(const Colour& o) const { return std::hypot(r - o.r, g - o.g, b - o.b); }
    double luma() const { return 0.299 * r + 0.587 * g + 0.114 * b; }
};

// A decoded edition picture at a scale, with pixel look-ups in its own
// pixels.
class Decoded {
public:
    Decoded(const Picture& picture, int scale)
        : picture_(picture), scale_(scale), image_(platform::decodeJpeg(readEntry(entryAt(picture, scale))))
    {
    }

    int scale() const { return scale_; }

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
            if (scaled(painted, scale_).contains(x, y))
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
    int scale_;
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

const Decoded& decoded(const Picture& picture, int scale)
{
    static std::map<std::pair<std::string_view, int>, Decoded> cache;
    const std::pair key{picture.name, scale};
    auto found = cache.find(key);
    if (found == cache.end())
        found = cache.emplace(key, Decoded(picture, scale)).first;
    return found->second;
}

// --- every picture at each of its sizes ----------------------------------

struct SizeCase {
    const Picture* picture;
    std::string entry;
    layouts::Size size; // the size it must be built at
};

void PrintTo(const SizeCase& c, std::ostream* out)
{
    *out << c.entry;
}

// Each picture at its own size and at each of its other sizes; a window's larger
// picture at exactly twice its size, whatever its row says.
std::vector<SizeCase> sizeCases()
{
    std::vector<SizeCase> cases;
    for (const Picture& picture : layouts::allPictures) {
        cases.push_back({&picture, layouts::entryName(picture), picture.size});
        for (const layouts::OtherSize& other : picture.otherSizes) {
            const bool window = picture.encoding == layouts::Encoding::Jpeg;
            const layouts::Size twice{picture.size.width * 2, picture.size.height * 2};
            cases.push_back({&picture, layouts::entryName(picture, other), window ? twice : other.size});
        }
    }
    return cases;
}

class PictureSize : public testing::TestWithParam<SizeCase> {};

TEST_P(PictureSize, DecodesAtExactlyItsSize)
{
    const SizeCase& c = GetParam();
    const std::vector<unsigned char> bytes = readEntry(c.entry);
    if (bytes.empty() && fromPublisher(*c.picture))
        GTEST_SKIP() << "the publisher gave " << c.picture->bookFile << " alone";
    if (c.picture->encoding == layouts::Encoding::Png) {
        QImage icon;
        ASSERT_TRUE(icon.loadFromData(bytes.data(), static_cast<int>(bytes.size()), "PNG"));
        EXPECT_EQ(icon.width(), c.size.width);
        EXPECT_EQ(icon.height(), c.size.height);
        // IHDR: bit depth 8, colour type 2 (RGB) for a publisher's own, 6
        // (RGBA) for the painted one, whose tile has clear corners.
        ASSERT_GT(bytes.size(), 26u);
        EXPECT_EQ(bytes[24], 8);
        if (fromPublisher(*c.picture)) {
            EXPECT_EQ(bytes[25], 2);
            return;
        }
        EXPECT_EQ(bytes[25], 6);
        EXPECT_EQ(qAlpha(icon.pixel(0, 0)), 0);
        EXPECT_EQ(qAlpha(icon.pixel(icon.width() - 1, icon.height() - 1)), 0);
        EXPECT_EQ(qAlpha(icon.pixel(icon.width() / 2, icon.height() / 2)), 255);
        return;
    }
    const platform::RgbImage image = platform::decodeJpeg(bytes);
    EXPECT_EQ(image.width, c.size.width);
    EXPECT_EQ(image.height, c.size.height);
}

INSTANTIATE_TEST_SUITE_P(Edition, PictureSize, testing::ValuesIn(sizeCases()), [](const auto& info) {
    std::string name = info.param.entry.substr(info.param.entry.find('.') + 1);
    std::replace(name.begin(), name.end(), '@', '_');
    return name;
});

// The squared steps in brightness between neighbouring pixels, added up: a
// sharp edge of one pixel counts twice what the same edge spread over two
// pixels does. Apart, the steps from an even row or column and those from
// an odd one: those inside and those between the squares of two by two.
struct EdgeEnergy {
    double fromEven = 0;
    double fromOdd = 0;
    double all() const { return fromEven + fromOdd; }
};

EdgeEnergy edgeEnergy(const QImage& image)
{
    const QImage rgb = image.convertToFormat(QImage::Format_RGB888);
    const int w = rgb.width();
    std::vector<double> luma(static_cast<std::size_t>(w) * rgb.height());
    for (int y = 0; y < rgb.height(); ++y)
        for (int x = 0; x < w; ++x) {
            const uchar* p = rgb.constScanLine(y) + 3 * x;
            luma[std::size_t(y) * w + x] = 0.299 * p[0] + 0.587 * p[1] + 0.114 * p[2];
        }
    EdgeEnergy energy;
    auto add = [&](int from, double step) { (from % 2 == 0 ? energy.fromEven : energy.fromOdd) += step * step; };
    for (int y = 0; y + 1 < rgb.height(); ++y)
        for (int x = 0; x + 1 < w; ++x) {
            const double here = luma[std::size_t(y) * w + x];
            add(x, luma[std::size_t(y) * w + x + 1] - here);
            add(y, luma[std::size_t(y + 1) * w + x] - here);
        }
    return energy;
}

QImage toQImage(const platform::RgbImage& image)
{
    QImage out(image.width, image.height, QImage::Format_RGB888);
    for (int y = 0; y < image.height; ++y)
        std::copy_n(image.rgb.data() + static_cast<std::size_t>(y) * image.width * 3, image.width * 3, out.scanLine(y));
    return out;
}

class WindowPicture : public testing::TestWithParam<const Picture*> {};

// Twice the size is painted anew, not scaled up from the window's own
// pixels: its lines and letters are as sharp as there, where a smooth
// scaling would spread every edge over two pixels, and they step between
// any two pixels, where a scaling by copies would repeat each pixel in a
// square of four.
TEST_P(WindowPicture, AtTwiceItsSizeIsPaintedNotScaledUp)
{
    SKIP_PUBLISHER_PICTURE(*GetParam());
    const QImage twice = toQImage(decoded(*GetParam(), 2).image());
    const QImage scaledUp =
        toQImage(decoded(*GetParam(), 1).image()).scaled(twice.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    const EdgeEnergy painted = edgeEnergy(twice);
    EXPECT_GT(painted.all(), 1.5 * edgeEnergy(scaledUp).all());
    // Most edges of the drawing lie on whole window pixels, so between the
    // squares; copies leave only the JPEG's noise inside them, a few
    // thousandths of the steps between.
    EXPECT_GT(painted.fromEven, 0.01 * painted.fromOdd);
}

std::vector<const Picture*> windowPictures()
{
    std::vector<const Picture*> pictures;
    for (const Picture& picture : layouts::allPictures)
        if (picture.encoding == layouts::Encoding::Jpeg)
            pictures.push_back(&picture);
    return pictures;
}

INSTANTIATE_TEST_SUITE_P(Edition, WindowPicture, testing::ValuesIn(windowPictures()),
                         [](const auto& info) { return std::string(info.param->name); });

// The scalable icon is the raster icons' drawing: rendered at 256 pixels it
// matches the painted 256 x 256 icon to within the smoothing of the edges.
TEST(ScalableIcon, IsTheDrawingOfTheRasterIcons)
{
    const std::vector<unsigned char> svg = readEntry("icon.svg");
    if (fromPublisher(layouts::icon)) {
        EXPECT_TRUE(svg.empty()) << "the painted drawing beside a publisher's own icon";
        return;
    }
    QSvgRenderer renderer(QByteArray(reinterpret_cast<const char*>(svg.data()), static_cast<qsizetype>(svg.size())));
    ASSERT_TRUE(renderer.isValid());
    const std::vector<unsigned char> png = readEntry("ICON.MAINICON256");
    QImage raster;
    ASSERT_TRUE(raster.loadFromData(png.data(), static_cast<int>(png.size()), "PNG"));
    raster = raster.convertToFormat(QImage::Format_ARGB32);
    QImage drawn(raster.size(), QImage::Format_ARGB32);
    drawn.fill(Qt::transparent);
    QPainter painter(&drawn);
    renderer.render(&painter);
    painter.end();

    double difference = 0;
    for (int y = 0; y < drawn.height(); ++y)
        for (int x = 0; x < drawn.width(); ++x) {
            const QRgb a = drawn.pixel(x, y);
            const QRgb b = raster.pixel(x, y);
            difference += std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) + std::abs(qBlue(a) - qBlue(b))
                + std::abs(qAlpha(a) - qAlpha(b));
        }
    EXPECT_LT(difference / (4.0 * drawn.width() * drawn.height()), 2.0);
    EXPECT_EQ(qAlpha(drawn.pixel(0, 0)), 0);
}

// --- painted buttons under the hot-spots ---------------------------------

struct SpotCase {
    const Picture* picture;
    const Spot* spot;
    int scale;
};

void PrintTo(const SpotCase& c, std::ostream* out)
{
    *out << c.picture->name << " " << c.spot->name << " at scale " << c.scale;
}

std::vector<SpotCase> spotsOf(bool (*wanted)(Paint))
{
    std::vector<SpotCase> cases;
    for (const Picture& picture : layouts::allPictures)
        for (const Spot& spot : picture.spots)
            if (wanted(spot.paint))
                for (int scale : scales)
                    cases.push_back({&picture, &spot, scale});
    return cases;
}

std::string caseName(const testing::TestParamInfo<SpotCase>& info)
{
    return std::string(info.param.picture->name) + "_" + std::string(info.param.spot->name) + "_x"
        + std::to_string(info.param.scale);
}

class PaintedButton : public testing::TestWithParam<SpotCase> {};

TEST_P(PaintedButton, StandsOutFromItsSurroundings)
{
    SKIP_PUBLISHER_PICTURE(*GetParam().picture);
    const Decoded& d = decoded(*GetParam().picture, GetParam().scale);
    const Spot& spot = *GetParam().spot;
    const int k = d.scale();
    const Rect r = scaled(spot.rect, k);
    const Colour inside = d.meanRing(spot, r, 0, 0);
    const Colour around = d.meanRing(spot, r, k, 3 * k);
    EXPECT_GT(inside.distance(around), 50.0) << "inside luma " << inside.luma() << ", around " << around.luma();
}

// Along the middle line of each side, the strongest step in brightness must
// lie within 2 window pixels of the hot-spot's edge. Sides that meet another
// button or frame, or leave the picture, have no outside to compare with.
TEST_P(PaintedButton, EdgesLieOnTheHotSpotEdges)
{
    SKIP_PUBLISHER_PICTURE(*GetParam().picture);
    const Decoded& d = decoded(*GetParam().picture, GetParam().scale);
    const Spot& spot = *GetParam().spot;
    const int k = d.scale();
    const Rect r = scaled(spot.rect, k);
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
        // Pixel offsets from 4 window pixels outside to 3 inside; boundary
        // b lies between b-1 and b.
        int best = 0;
        double bestStep = -1;
        for (int b = -3 * k; b <= 3 * k; ++b) {
            const auto [ax, ay] = point(b - 1);
            const auto [bx, by] = point(b);
            if (!d.inPicture(ax, ay) || !d.inPicture(bx, by) || d.inOtherSpot(spot, ax, ay))
                continue;
            const double step = std::abs(d.at(bx, by).luma() - d.at(ax, ay).luma());
            if (step > bestStep) {
                bestStep = step;
                best = b;
            }
        }
        EXPECT_LE(std::abs(best), 2 * k) << side.name << " edge found " << best << " px inward";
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

// The frame hugs the control: its ring, 1 to 2 window pixels outside the
// control, differs from the control's bed and from the ground a few pixels
// further out.
TEST_P(ControlFrame, HugsTheControl)
{
    SKIP_PUBLISHER_PICTURE(*GetParam().picture);
    const Decoded& d = decoded(*GetParam().picture, GetParam().scale);
    const Spot& spot = *GetParam().spot;
    const int k = d.scale();
    const Rect r = scaled(spot.rect, k);
    const Colour bed = d.meanRing(spot, r, 0, 0);
    const Colour ring = d.meanRing(spot, r, k, 2 * k);
    if (spot.paint == Paint::BrowserFrame) {
        // A dark bed for the browser inside a light frame.
        const Colour frame = d.meanRing(spot, r, 5 * k, 9 * k);
        EXPECT_LT(bed.luma(), 60.0);
        EXPECT_LT(ring.luma(), 60.0);
        EXPECT_GT(frame.luma() - bed.luma(), 120.0);
        return;
    }
    const Colour ground = d.meanRing(spot, r, 6 * k, 8 * k);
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
    for (int scale : scales) {
        const Decoded& d = decoded(picture, scale);
        for (const Spot& spot : picture.spots) {
            if (spot.paint != Paint::ControlFrame)
                continue;
            ASSERT_TRUE(spot.colour) << spot.name;
            const Colour bed = d.meanRing(spot, scaled(spot.rect, scale), 0, 0);
            const Colour own{double(spot.colour->red()), double(spot.colour->green()), double(spot.colour->blue())};
            EXPECT_LT(bed.distance(own), 6.0) << spot.name << " at scale " << scale;
        }
    }
}

} // namespace
