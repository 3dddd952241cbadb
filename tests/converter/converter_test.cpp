/*
 * Tests the screenshot converter. ParseConverterArguments accepts one fixed form of command line.
 * ConvertToPng turns a BMP into an indexed PNG beside it and removes the BMP only once the PNG is
 * written whole; it leaves other files alone. main starts an offscreen QGuiApplication before
 * running the tests.
 */
#include "converter/converter_options.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "support/file_size_limit.h"

#include <functional>

namespace skarvel {
namespace {

TEST(ConverterArguments, TheScreenshotCommandLineIsAccepted)
{
    QString error;
    // -quiet sets quiet and -D sets deleteSource. A path with a space stays one file because it
    // comes as one argument.
    const auto options =
        ParseConverterArguments({"-out", "png", "-colors", "256", "-quiet", "-D", "/a b/c.bmp"}, error);
    ASSERT_TRUE(options) << error.toStdString();
    EXPECT_TRUE(options->quiet);
    EXPECT_TRUE(options->deleteSource);
    EXPECT_EQ(options->files, QStringList{"/a b/c.bmp"});
}

TEST(ConverterArguments, AnythingElseIsRefused)
{
    const QStringList refused[] = {
        {"-out", "jpg", "x.bmp"}, {"-colors", "16", "x.bmp"}, {"-out", "png"}, {"-rotate", "x.bmp"}, {"-out"},
    };
    for (const QStringList& arguments : refused) {
        QString error;
        EXPECT_FALSE(ParseConverterArguments(arguments, error)) << arguments.join(' ').toStdString();
        EXPECT_FALSE(error.isEmpty());
    }
}

TEST(ConvertToPng, WritesAnIndexedPngAndRemovesTheBmp)
{
    QTemporaryDir dir;
    const QString bmp = dir.filePath("pass 1.bmp");
    QImage picture(40, 30, QImage::Format_RGB32);
    // A single flat colour must come through the reduction to eight-bit indexed colour unchanged,
    // as checked at 5,5.
    picture.fill(QColor(70, 130, 180));
    ASSERT_TRUE(picture.save(bmp, "BMP"));

    QString error;
    ASSERT_TRUE(ConvertToPng(bmp, true, error)) << error.toStdString();
    EXPECT_FALSE(QFile::exists(bmp));
    const QImage png(dir.filePath("pass 1.png"), "PNG");
    ASSERT_FALSE(png.isNull());
    EXPECT_EQ(png.format(), QImage::Format_Indexed8);
    EXPECT_EQ(png.size(), picture.size());
    EXPECT_EQ(png.pixelColor(5, 5), QColor(70, 130, 180));
}

TEST(ConvertToPng, KeepsTheBmpWhenThePngCannotBeWrittenWhole)
{
    QTemporaryDir dir;
    const QString bmp = dir.filePath("pass1.bmp");
    QImage picture(200, 150, QImage::Format_RGB32);
    // The varied pattern makes the PNG too big for the 1024-byte file limit, so the write is cut
    // short.
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            picture.setPixelColor(x, y, QColor(x % 256, y % 256, (x * y) % 256));
    ASSERT_TRUE(picture.save(bmp, "BMP"));
    const struct {
        const char* name;
        std::function<void()> arrange;
        rlim_t fileLimit;
    } cases[] = {
        {"a nearly full disk", [] {}, 1024},
        {"a folder of the PNG's name", [&] { QDir(dir.path()).mkdir("pass1.png"); }, RLIM_INFINITY},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.arrange();
        QString error;
        {
            const test::FileSizeLimit limit(c.fileLimit);
            EXPECT_FALSE(ConvertToPng(bmp, true, error));
        }
        EXPECT_TRUE(error.startsWith(dir.filePath("pass1.png") + ": ")) << error.toStdString();
        EXPECT_TRUE(QFile::exists(bmp));
        EXPECT_FALSE(QFileInfo(dir.filePath("pass1.png")).isFile());
        // No partial or temporary file, hidden or not, may be left beside the BMP.
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"pass1.bmp"});
    }
}

TEST(ConvertToPng, NeverTouchesAFileThatIsNotABmp)
{
    QTemporaryDir dir;
    const QString capture = dir.filePath("pass1.kss");
    QFile file(capture);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // These are capture bytes, not a BMP, so the converter must refuse the file even with deletion
    // asked for.
    file.write("\xC0\x00 frame \xC0");
    file.close();

    QString error;
    EXPECT_FALSE(ConvertToPng(capture, true, error));
    EXPECT_TRUE(QFile::exists(capture));
    EXPECT_FALSE(QFile::exists(dir.filePath("pass1.png")));
}

}  // namespace
}  // namespace skarvel

int main(int argc, char* argv[])
{
    // The offscreen platform lets the application start without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
