// SPDX-License-Identifier: MIT
// Each window stands as its layout table says: its size, its picture, and
// every widget over its row's rectangle. The windows run on a module of the
// test's own, with plain pictures of the tables' sizes.

#include "app/forms.h"
#include "app/tests/PlainPictures.h"
#include "app/tests/WindowRows.h"
#include "content/TemporaryFolder.h"
#include "layouts/Edition.h"
#include "platform/base/Jpeg.h"
#include "platform/base/Resources.h"
#include "platform/base/tests/TestSupport.h"
#include "platform/ui/Application.h"
#include "platform/ui/HotSpot.h"

#include <QApplication>
#include <QImage>
#include <QTest>

#include <optional>

namespace {

// The pixels of a picture blob of the program's.
QSize sizeOf(const layouts::Picture& picture, std::string_view name)
{
    const std::span<const unsigned char> bytes = platform::programModule().bytes(name, picture.type);
    if (picture.encoding == layouts::Encoding::Png)
        return QImage::fromData(bytes.data(), static_cast<int>(bytes.size()), "PNG").size();
    const platform::RgbImage image = platform::decodeJpeg(bytes);
    return QSize(image.width, image.height);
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

class WindowLayout : public QObject {
    Q_OBJECT

private slots:
    // Under an Arabic locale Qt's translation turns the application right
    // to left: the windows stand as they do under any other.
    void initTestCase()
    {
        if (QLocale::system().language() == QLocale::Arabic)
            QCOMPARE(QGuiApplication::layoutDirection(), Qt::RightToLeft);
    }

    // The taskbar and the window switcher pick from these. The sizes a
    // panel or a menu draws are there before any window is shown; the
    // larger ones come once the first window has been painted.
    void theWindowsIconComesAtEverySize()
    {
        QList<QSize> sizes{qsize(layouts::icon.size)};
        for (const layouts::OtherSize& other : layouts::icon.otherSizes)
            sizes << qsize(other.size);
        QList<QSize> first;
        for (const QSize& size : sizes)
            if (size.width() <= 64)
                first << size;
        QVERIFY(first.size() < sizes.size());
        QCOMPARE(QApplication::windowIcon().availableSizes(), first);

        splashf->show();
        QTRY_COMPARE(QApplication::windowIcon().availableSizes(), sizes);
        for (platform::Form* form : {static_cast<platform::Form*>(splashf), static_cast<platform::Form*>(bookf)})
            QCOMPARE(form->windowIcon().availableSizes(), sizes);
        splashf->hide();
        splashf->Timer1->setEnabled(false);
    }

    void windowStandsAsItsTableSays_data() { testsupport::addWindowRows(); }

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
            QCOMPARE(sizeOf(picture, picture.name), qsize(picture.size));
            for (const layouts::OtherSize& other : picture.otherSizes)
                QCOMPARE(sizeOf(picture, other.name), qsize(other.size));
        }
    }

};

int main(int argc, char** argv)
{
    content::TemporaryFolder folder;
    platform::Application app(argc, argv);
    const testsupport::TestModule pictures = testsupport::plainPictures();
    const platform::ResourceModule module = pictures.module();
    createForms(app, module, folder);
    WindowLayout test;
    return QTest::qExec(&test, argc, argv);
}

#include "window_layout_test.moc"
