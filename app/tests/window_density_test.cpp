// SPDX-License-Identifier: MIT
// The windows on a screen of the density ctest gives them (QT_SCALE_FACTOR,
// unset: 1): each draws the edition's picture for that density pixel for
// pixel, and keeps its hot-spots at their rectangles in window pixels, where
// the picture of that density paints their buttons.

#include "app/forms.h"
#include "app/tests/WindowRows.h"
#include "content/tests/ProgramFolder.h"
#include "layouts/Edition.h"
#include "layouts/Widgets.h"
#include "platform/base/Jpeg.h"
#include "platform/base/Resources.h"
#include "platform/ui/Application.h"
#include "platform/ui/HotSpot.h"

#include <QRegion>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>

namespace {

int screenScale()
{
    const int scale = qEnvironmentVariableIntValue("QT_SCALE_FACTOR");
    return scale > 0 ? scale : 1;
}

// The edition's picture that a screen of this density wants.
QImage pictureFor(const layouts::Picture& picture, int scale)
{
    const std::vector<std::span<const unsigned char>> blobs = layouts::pictureBytes(picture, platform::programModule());
    for (std::span<const unsigned char> jpeg : blobs) {
        const platform::RgbImage image = platform::decodeJpeg(jpeg);
        if (image.width != picture.size.width * scale)
            continue;
        QImage out(image.width, image.height, QImage::Format_RGB888);
        for (int y = 0; y < image.height; ++y)
            std::copy_n(image.rgb.data() + static_cast<std::size_t>(y) * image.width * 3, image.width * 3,
                        out.scanLine(y));
        return out;
    }
    return {};
}

QRect scaled(const QRect& r, int scale)
{
    return QRect(r.topLeft() * scale, r.size() * scale);
}

} // namespace

class WindowDensity : public QObject {
    Q_OBJECT

private slots:
    // Start-up decodes no picture: each window's waits for its first
    // showing (the title picture's first).
    void noPictureDecodedBeforeItsWindowShows_data() { testsupport::addWindowRows(); }

    void noPictureDecodedBeforeItsWindowShows()
    {
        QFETCH(platform::Form*, form);
        QVERIFY(!form->isVisible());
        QCOMPARE(form->decodedPictures(), 0);
    }

    void windowDrawsThePictureOfItsScreensDensity_data() { testsupport::addWindowRows(); }

    void windowDrawsThePictureOfItsScreensDensity()
    {
        QFETCH(platform::Form*, form);
        QFETCH(const layouts::Window*, table);
        const int scale = screenScale();
        QCOMPARE(form->devicePixelRatioF(), qreal(scale));
        const QImage picture = pictureFor(table->picture, scale);
        QVERIFY2(!picture.isNull(), "the edition has no picture for this density");

        // Where the picture shows: inside the window and the picture, and
        // not under a control that draws itself.
        QRegion shown = QRect(QPoint(), form->size())
                            .intersected(QRect(0, 0, table->picture.size.width, table->picture.size.height));
        for (QWidget* child : form->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            if (child->isVisibleTo(form) && !qobject_cast<platform::HotSpot*>(child))
                shown -= child->geometry();

        const QImage shot = form->grab().toImage().convertToFormat(QImage::Format_RGB888);
        QCOMPARE(shot.size(), form->size() * scale);
        int differing = 0;
        for (const QRect& logical : shown) {
            const QRect r = scaled(logical, scale);
            for (int y = r.top(); y <= r.bottom(); ++y)
                for (int x = r.left(); x <= r.right(); ++x)
                    differing += shot.pixel(x, y) != picture.pixel(x, y);
        }
        QCOMPARE(differing, 0);
        // The pictures of other densities stay undecoded.
        QCOMPARE(form->decodedPictures(), 1);

        // The hot-spots stand where the table puts them, in window pixels, so
        // over the buttons that the picture of this density paints at their
        // rectangles times its scale.
        for (platform::HotSpot* hotSpot : form->findChildren<platform::HotSpot*>(Qt::FindDirectChildrenOnly)) {
            const auto spot =
                std::ranges::find(table->picture.spots, hotSpot->objectName().toStdString(), &layouts::Spot::name);
            QVERIFY2(spot != table->picture.spots.end(), qPrintable(hotSpot->objectName()));
            const QRect r = layouts::bounds(spot->rect);
            QCOMPARE(hotSpot->geometry(), r);
            if (QRect(QPoint(), form->size()).contains(r.center()))
                QCOMPARE(form->childAt(r.center()), hotSpot);
        }
    }
};

int main(int argc, char** argv)
{
    QTemporaryDir runtime;
    qputenv("XDG_RUNTIME_DIR", runtime.path().toUtf8());
    platform::Application app(argc, argv);
    createForms(app, platform::programModule(), testsupport::programFolder());
    WindowDensity test;
    return QTest::qExec(&test, argc, argv);
}

#include "window_density_test.moc"
