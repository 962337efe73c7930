// SPDX-License-Identifier: MIT
// Runs the built tool on a publisher's folder: its own pictures are taken
// byte for byte when they fit, and a wrong one stops the build, named.

#include "platform/base/Jpeg.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>

#include <functional>
#include <unistd.h>
#include <string>

namespace {

QByteArray jpegOfSize(int width, int height)
{
    platform::RgbImage image;
    image.width = width;
    image.height = height;
    image.rgb.assign(static_cast<std::size_t>(width) * height * 3, 0);
    for (std::size_t i = 0; i < image.rgb.size(); ++i)
        image.rgb[i] = static_cast<unsigned char>(i * 7 % 251);  // not flat, so nothing could be confused
    const std::vector<unsigned char> bytes = platform::encodeJpeg(image, 80);
    return QByteArray(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size()));
}

QByteArray pngOfSize(int width, int height, QImage::Format format)
{
    QImage image(width, height, format);
    image.fill(QColor(10, 120, 90, 200));
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return data;
}

struct ToolRun {
    int exitCode = -1;
    QString errors;
};

class PublisherFolder : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        static int argc = 1;
        static char name[] = "kitab_pictures_tests";
        static char* argv[] = {name, nullptr};
        if (!QCoreApplication::instance())
            static QCoreApplication application(argc, argv);  // QProcess wants one
    }

    void SetUp() override
    {
        ASSERT_TRUE(dir_.isValid());
        ASSERT_TRUE(QDir(dir_.path()).mkpath("book/pictures"));
    }

    QString bookFile(std::string_view name) const
    {
        return dir_.path() + "/book/pictures/" + QString::fromUtf8(name);
    }

    QString outFile(std::string_view entry) const
    {
        return dir_.path() + "/out/" + QString::fromUtf8(entry);
    }

    void put(std::string_view name, const QByteArray& bytes) const
    {
        QFile file(bookFile(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_EQ(file.write(bytes), bytes.size());
    }

    ToolRun runTool() const
    {
        QProcess process;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", "offscreen");
        env.insert("ASAN_OPTIONS", "detect_leaks=0");  // Qt's font stack, not ours
        process.setProcessEnvironment(env);
        process.start(KITAB_PICTURES_TOOL, {"--resources", dir_.path() + "/resources", "--book",
                                            dir_.path() + "/book", "--out", dir_.path() + "/out"});
        EXPECT_TRUE(process.waitForFinished(120000));
        return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
                QString::fromUtf8(process.readAllStandardError())};
    }

    QTemporaryDir dir_;
};

QByteArray contents(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

platform::RgbImage decoded(const QByteArray& jpeg)
{
    return platform::decodeJpeg(
        std::span(reinterpret_cast<const unsigned char*>(jpeg.constData()), static_cast<std::size_t>(jpeg.size())));
}

// A publisher's picture is theirs at every size: a larger size they leave
// out stays empty, never ours, and the program shows the sizes they gave.
TEST_F(PublisherFolder, FittingPicturesAreCopiedByteForByteAndTheRestPainted)
{
    const QByteArray splash = jpegOfSize(550, 315);
    const QByteArray splashTwice = jpegOfSize(1100, 630);
    const QByteArray reader = jpegOfSize(800, 600);
    const QByteArray icon = pngOfSize(48, 48, QImage::Format_RGB888);
    const QByteArray iconLarge = pngOfSize(128, 128, QImage::Format_RGB888);
    put("tsplashf.jpg", splash);
    put("tsplashf@2x.jpg", splashTwice);
    put("tbookf.jpg", reader);
    put("mainicon.png", icon);
    put("mainicon128.png", iconLarge);

    const ToolRun run = runTool();
    ASSERT_EQ(run.exitCode, 0) << run.errors.toStdString();
    EXPECT_EQ(contents(outFile("JPEG.TSPLASHF")), splash);
    EXPECT_EQ(contents(outFile("JPEG.TSPLASHF@2X")), splashTwice);
    EXPECT_EQ(contents(outFile("JPEG.TBOOKF")), reader);
    EXPECT_TRUE(QFile::exists(outFile("JPEG.TBOOKF@2X")));
    EXPECT_EQ(contents(outFile("JPEG.TBOOKF@2X")), QByteArray());
    EXPECT_EQ(contents(outFile("ICON.MAINICON")), icon);
    EXPECT_EQ(contents(outFile("ICON.MAINICON128")), iconLarge);
    EXPECT_EQ(contents(outFile("ICON.MAINICON64")), QByteArray());
    EXPECT_EQ(contents(outFile("ICON.MAINICON256")), QByteArray());

    const platform::RgbImage menu = decoded(contents(outFile("JPEG.TMAINF")));
    EXPECT_EQ(menu.width, 640);
    EXPECT_EQ(menu.height, 480);
    const platform::RgbImage menuTwice = decoded(contents(outFile("JPEG.TMAINF@2X")));
    EXPECT_EQ(menuTwice.width, 1280);
    EXPECT_EQ(menuTwice.height, 960);
}

// The same stream with another size in its frame header.
QByteArray withDeclaredSize(QByteArray jpeg, int width, int height)
{
    const qsizetype frame = jpeg.indexOf("\xff\xc0");
    if (frame < 0 || frame + 8 >= jpeg.size())
        return {};
    jpeg[frame + 5] = char(height >> 8);
    jpeg[frame + 6] = char(height);
    jpeg[frame + 7] = char(width >> 8);
    jpeg[frame + 8] = char(width);
    return jpeg;
}

struct Refusal {
    const char* label;
    std::string_view file;
    std::function<QByteArray()> bytes;
    const char* reason;  // a part of the message
};

class RefusedPicture : public PublisherFolder, public testing::WithParamInterface<Refusal> {};

// A refused file names itself and stops the builder before it writes
// anything, so no mixed edition is left behind.
TEST_P(RefusedPicture, StopsTheBuildNamingTheFile)
{
    const Refusal& refusal = GetParam();
    put("tmainf.jpg", jpegOfSize(640, 480));  // a good one beside the bad one
    put(refusal.file, refusal.bytes());

    const ToolRun run = runTool();
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(run.errors.contains(bookFile(refusal.file))) << run.errors.toStdString();
    EXPECT_TRUE(run.errors.contains(refusal.reason)) << run.errors.toStdString();
    EXPECT_FALSE(QFile::exists(outFile("JPEG.TMAINF")));
}

INSTANTIATE_TEST_SUITE_P(
    Publisher, RefusedPicture,
    testing::Values(
        Refusal{"SplashTooSmall", "tsplashf.jpg", [] { return jpegOfSize(549, 315); }, "549 x 315"},
        Refusal{"ReaderWindowSize", "tbookf.jpg", [] { return jpegOfSize(792, 578); }, "792 x 578"},
        Refusal{"SearchWindowHeight", "tsearchf.jpg", [] { return jpegOfSize(640, 251); }, "640 x 251"},
        Refusal{"ViewerNotAJpeg", "thtmlf.jpg", [] { return QByteArray("<html>not a picture</html>"); }, "JPEG"},
        Refusal{"ViewerCutShort", "thtmlf.jpg", [] { return jpegOfSize(800, 600).left(300); }, "JPEG"},
        Refusal{"ViewerCutToAThird", "thtmlf.jpg",
                [] {
                    const QByteArray whole = jpegOfSize(800, 600);
                    return whole.left(whole.size() / 3);
                },
                "not a readable JPEG"},
        // A few hundred bytes that ask for 12.9 GB.
        Refusal{"SplashDeclaringAHugeSize", "tsplashf.jpg", [] { return withDeclaredSize(jpegOfSize(32, 32), 65500, 65500); },
                "65500 x 65500"},
        Refusal{"MenuTwiceDeclaringOnceTheSize", "tmainf@2x.jpg",
                [] { return withDeclaredSize(jpegOfSize(1280, 960), 640, 480); }, "640 x 480"},
        Refusal{"IconTooLarge", "mainicon.png", [] { return pngOfSize(64, 64, QImage::Format_RGB888); }, "64 x 64"},
        Refusal{"IconWithAlpha", "mainicon.png", [] { return pngOfSize(48, 48, QImage::Format_ARGB32); }, "alpha"},
        Refusal{"IconNotAPng", "mainicon.png", [] { return jpegOfSize(48, 48); }, "PNG"},
        Refusal{"MenuTwiceOneRowShort", "tmainf@2x.jpg", [] { return jpegOfSize(1280, 959); }, "1280 x 959"},
        Refusal{"MenuTwiceNotAJpeg", "tmainf@2x.jpg", [] { return pngOfSize(1280, 960, QImage::Format_RGB888); },
                "JPEG"},
        Refusal{"ReaderTwiceAlone", "tbookf@2x.jpg", [] { return jpegOfSize(1600, 1200); }, "which the folder lacks"},
        Refusal{"LargeIconAlone", "mainicon256.png", [] { return pngOfSize(256, 256, QImage::Format_RGB888); },
                "which the folder lacks"}),
    [](const auto& info) { return std::string(info.param.label); });

// Every picture goes to a part file renamed at the end: nothing is written
// through a link that stands at an output's name.
TEST_F(PublisherFolder, OutputsReplaceWhatStandsAtTheirNames)
{
    ASSERT_TRUE(QDir().mkpath(outFile("")));
    const QString victim = dir_.filePath("victim");
    {
        QFile file(victim);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("someone else's file");
    }
    ASSERT_EQ(::link(victim.toLocal8Bit().constData(), outFile("JPEG.TMAINF").toLocal8Bit().constData()), 0);
    ASSERT_TRUE(QFile::link(victim, outFile("JPEG.TBOOKF")));

    const ToolRun run = runTool();
    ASSERT_EQ(run.exitCode, 0) << run.errors.toStdString();
    EXPECT_EQ(contents(victim), QByteArray("someone else's file"));
    EXPECT_FALSE(QFileInfo(outFile("JPEG.TBOOKF")).isSymLink());
    EXPECT_EQ(decoded(contents(outFile("JPEG.TMAINF"))).width, 640);
    EXPECT_TRUE(QDir(outFile("")).entryList({"*.part"}).isEmpty());
}

} // namespace
