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
        {u"\U0001F600x", "?x"},  // one character, two UTF-16 units
        {u"\xD800x", "?x"},  // a lone surrogate
        {u"ab\U0001F600c", "ab?c"},  // fewer bytes than units after an ASCII start
    };
    for (const auto& c : cases)
        EXPECT_EQ(Windows1252Text(QStringView(c.text)), c.bytes);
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
