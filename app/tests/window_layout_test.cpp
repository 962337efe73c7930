// Each window stands as its layout table says: its size, its picture, and
// every widget over its row's rectangle. The windows run on a module of the
// test's own, with plain pictures of the tables' sizes.

#include "app/forms.h"
#include "app/main.h"
#include "app/splash.h"
#include "book/book.h"
#include "html/html.h"
#include "layouts/Edition.h"
#include "platform/base/Jpeg.h"
#include "platform/base/Resources.h"
#include "platform/base/tests/TestSupport.h"
#include "platform/ui/Application.h"
#include "platform/ui/HotSpot.h"
#include "search/search.h"

#include <QBuffer>
#include <QImage>
#include <QTest>

#include <optional>

namespace {

std::string jpegOfSize(layouts::Size size)
{
    platform::RgbImage image;
    image.width = size.width;
    image.height = size.height;
    image.rgb.assign(static_cast<std::size_t>(size.width) * size.height * 3, 90);
    const std::vector<unsigned char> bytes = platform::encodeJpeg(image, 50);
    return std::string(bytes.begin(), bytes.end());
}

std::string pngOfSize(layouts::Size size)
{
    QImage image(size.width, size.height, QImage::Format_RGB888);
    image.fill(Qt::darkGreen);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes.toStdString();
}

testsupport::TestModule picturesOnly()
{
    testsupport::TestModule module;
    for (const layouts::Picture& picture : layouts::allPictures) {
        const bool jpeg = picture.encoding == layouts::Encoding::Jpeg;
        module.add(std::string(picture.type), std::string(picture.name),
                   jpeg ? jpegOfSize(picture.size) : pngOfSize(picture.size));
    }
    return module;
}

std::optional<layouts::Spot> spotNamed(const layouts::Window& window, const QString& name)
{
    for (const layouts::Spot& spot : window.picture.spots)
        if (QString::fromUtf8(spot.name) == name)
            return spot;
    return std::nullopt;
}

QSize qsize(layouts::Size size)
{
    return QSize(size.width, size.height);
}

} // namespace

Q_DECLARE_METATYPE(const layouts::Window*)

class WindowLayout : public QObject {
    Q_OBJECT

private slots:
    void windowStandsAsItsTableSays_data()
    {
        QTest::addColumn<platform::Form*>("form");
        QTest::addColumn<const layouts::Window*>("table");
        QTest::newRow("title picture") << static_cast<platform::Form*>(splashf) << &layouts::splash;
        QTest::newRow("main menu") << static_cast<platform::Form*>(mainf) << &layouts::menu;
        QTest::newRow("reader") << static_cast<platform::Form*>(bookf) << &layouts::reader;
        QTest::newRow("search window") << static_cast<platform::Form*>(searchf) << &layouts::search;
        QTest::newRow("page viewer") << static_cast<platform::Form*>(htmlf) << &layouts::viewer;
    }

    void windowStandsAsItsTableSays()
    {
        QFETCH(platform::Form*, form);
        QFETCH(const layouts::Window*, table);
        QCOMPARE(form->size(), qsize(table->client));
        QCOMPARE(form->pictureSize(), qsize(table->picture.size));

        for (QWidget* widget : form->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            const QString name = widget->objectName();
            const std::optional<layouts::Spot> spot = spotNamed(*table, name);
            QVERIFY2(spot,
                     qPrintable(QStringLiteral("a %1 named \"%2\", which the table does not place")
                                    .arg(QString::fromLatin1(widget->metaObject()->className()), name)));
            QVERIFY2(spot->paint != layouts::Paint::Heading, qPrintable(name));
            QCOMPARE(widget->geometry(), QRect(spot->rect.left, spot->rect.top, spot->rect.width, spot->rect.height));
            if (spot->colour) {
                const QColor own(spot->colour->red(), spot->colour->green(), spot->colour->blue());
                QCOMPARE(widget->palette().color(QPalette::Base), own);
            }
            if (qobject_cast<platform::HotSpot*>(widget))
                QCOMPARE(widget->accessibleName(), QString::fromUtf8(layouts::spokenName(*spot)));
        }
    }

    // What the program carries against what its tables name.
    void theProgramCarriesEveryPictureOfTheTables()
    {
        for (const layouts::Picture& picture : layouts::allPictures) {
            const std::span<const unsigned char> bytes = platform::programModule().bytes(picture.name, picture.type);
            QSize size;
            if (picture.encoding == layouts::Encoding::Jpeg) {
                const platform::RgbImage image = platform::decodeJpeg(bytes);
                size = QSize(image.width, image.height);
            } else {
                size = QImage::fromData(bytes.data(), static_cast<int>(bytes.size()), "PNG").size();
            }
            QCOMPARE(size, qsize(picture.size));
        }
    }
};

int main(int argc, char** argv)
{
    platform::Application app(argc, argv);
    const testsupport::TestModule pictures = picturesOnly();
    const platform::ResourceModule module = pictures.module();
    createForms(app, module);
    WindowLayout test;
    return QTest::qExec(&test, argc, argv);
}

#include "window_layout_test.moc"
