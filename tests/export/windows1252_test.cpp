#include "export/windows1252.h"

#include <gtest/gtest.h>

namespace skarvel {
namespace {

TEST(Windows1252, EncodesLatin1TheHighSpecialsAndQuestionMarksTheRest)
{
    const struct {
        const char16_t* text;
        std::string bytes;
    } cases[] = {
        {u"MCU Voltage", "MCU Voltage"},
        {u"m/s\u00B2", "m/s\xB2"},
        {u"\u00E9\u00FF\u00A0", "\xE9\xFF\xA0"},
        {u"\u20AC\u201A\u2122\u0178", "\x80\x82\x99\x9F"},
        {u"\u0100\u0081\u4E2D", "???"},
        {u"\U0001F600x", "?x"},      // one character, two UTF-16 units
        {u"\xD800x", "?x"},          // a lone surrogate
        {u"ab\U0001F600c", "ab?c"},  // fewer bytes than units after an ASCII start
        // Numbers and dates of locales with digits of their own keep their digits.
        {u"\u0662\u0666\u066B\u0660\u0666\u0662\u0667", "26.0627"},  // Arabic
        {u"\u06F2\u06F6\u066B\u06F0", "26.0"},                       // Persian
        {u"\u0968\u0966", "20"},                                     // Devanagari
        {u"\u0663\u0660\u200F/\u0668\u200F/\u0662", "30/8/2"},       // direction marks left out
    };
    for (const auto& c : cases) {
        std::string bytes;
        AppendWindows1252(bytes, QStringView(c.text));
        EXPECT_EQ(bytes, c.bytes);
    }
}

TEST(Windows1252, AppendsBehindWhatIsThere)
{
    std::string out = "time;";
    AppendWindows1252(out, u"12:00\U0001F600\u00B2");
    AppendWindows1252(out, u";x");
    EXPECT_EQ(out, "time;12:00?\xB2;x");
}

}  // namespace
}  // namespace skarvel
