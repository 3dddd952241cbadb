/*
 * Checks that the converter's argument parser accepts the screenshot command line and refuses
 * other forms, with an error text. It also checks that ConvertToPng turns a BMP into an 8-bit
 * indexed PNG of the same size beside it and deletes the BMP, while a file that is not a BMP is
 * kept and yields no PNG. main runs Qt offscreen so QGuiApplication can start without a display.
 */
#include "nconvert/converter_options.h"

#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace skarvel {
namespace {

TEST(ConverterArguments, TheScreenshotCommandLineIsAccepted)
{
    QString error;
    // -D sets deleteSource and -quiet sets quiet. The path with a space stays a single file entry.
    const auto options = ParseConverterArguments({"-out", "png", "-colors", "256", "-quiet", "-D", "/a b/c.bmp"}, error);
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
    // A single colour fits any palette exactly, so the pixel check can expect the very same colour
    // after indexing.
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

TEST(ConvertToPng, NeverTouchesAFileThatIsNotABmp)
{
    QTemporaryDir dir;
    const QString capture = dir.filePath("pass1.kss");
    QFile file(capture);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("\xC0\x00 frame \xC0");
    file.close();

    QString error;
    // deleteSource is true here, yet the non-BMP must survive and no PNG may appear.
    EXPECT_FALSE(ConvertToPng(capture, true, error));
    EXPECT_TRUE(QFile::exists(capture));
    EXPECT_FALSE(QFile::exists(dir.filePath("pass1.png")));
}

}  // namespace
}  // namespace skarvel

int main(int argc, char* argv[])
{
    // Set before QGuiApplication is built, since the platform plugin is chosen at its
    // construction.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
