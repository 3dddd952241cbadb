/*
 * Checks Base64Decode and TextToBytes, the conversion that feeds it. One table lists accepted
 * texts with their decoded bytes, and another lists each kind of failure with its message. Every
 * case runs through Base64Decode and is judged on the result's failure, message and bytes, so a
 * failure must leave the bytes empty.
 */
#include "core/base64.h"

#include <gtest/gtest.h>

namespace skarvel {
namespace {

TEST(Base64Decode, AcceptedTexts)
{
    struct Case {
        QByteArray text;
        QByteArray bytes;
    };
    const Case cases[] = {
        {"QUJD", "ABC"},
        {"QUI=", "AB"},
        {"QQ==", "A"},
        // Bits beyond the last whole byte are not checked.
        {"QR==", "A"},
        // Every trailing pad goes, however many.
        {"QUJD====", "ABC"},
        {"+/+/", QByteArray::fromHex("FBFFBF")},
    };
    for (const Case& c : cases) {
        const Base64Result result = Base64Decode(c.text);
        // Streaming the input text into each expectation makes a failing case name the text that
        // broke it.
        EXPECT_TRUE(result.Ok()) << c.text.constData();
        // Both sides are compared as hex, so a mismatch in non-printing bytes such as 0xFF still
        // prints readably.
        EXPECT_EQ(result.bytes.toHex(), c.bytes.toHex()) << c.text.constData();
    }
}

// Length is judged on the whole text, pads included, so six or three characters are BadLength. A
// wrong character in a text of valid length is IllegalCharacter, and no whitespace is skipped.
// Four pads, or one character and three pads, count as Empty with no message rather than as
// illegal.
TEST(Base64Decode, FailuresAreTellableApartAndCarryTheirMessage)
{
    const QString lengthMessage = "Length of Base64 encoded input string is not a multiple of 4.";
    const QString illegalMessage = "Illegal character in Base64 encoded data.";
    struct Case {
        QByteArray text;
        Base64Failure failure;
        QString message;
    };
    const Case cases[] = {
        {"QUJDRA", Base64Failure::BadLength, lengthMessage},
        {"QUJ", Base64Failure::BadLength, lengthMessage},
        {"QU=D", Base64Failure::IllegalCharacter, illegalMessage},
        {"QU D", Base64Failure::IllegalCharacter, illegalMessage},
        {"QU\nD", Base64Failure::IllegalCharacter, illegalMessage},
        {"QU-D", Base64Failure::IllegalCharacter, illegalMessage},
        {"QU_D", Base64Failure::IllegalCharacter, illegalMessage},
        {"QU\xC3\x84", Base64Failure::IllegalCharacter, illegalMessage},
        {"QU\x7F"
         "D",
         Base64Failure::IllegalCharacter, illegalMessage},
        // A lone character before the pads meets the first "=" as its partner.
        {"QUJDR===", Base64Failure::IllegalCharacter, illegalMessage},
        {"QUJDQ\xC3==", Base64Failure::IllegalCharacter, illegalMessage},
        {"QUJDQU-=", Base64Failure::IllegalCharacter, illegalMessage},
        {"", Base64Failure::Empty, QString()},
        {"====", Base64Failure::Empty, QString()},
        {"Q===", Base64Failure::Empty, QString()},
    };
    for (const Case& c : cases) {
        const Base64Result result = Base64Decode(c.text);
        EXPECT_EQ(result.failure, c.failure) << c.text.constData();
        EXPECT_EQ(result.Message(), c.message) << c.text.constData();
        // Whatever the failure, no partly decoded bytes are handed back.
        EXPECT_TRUE(result.bytes.isEmpty()) << c.text.constData();
    }
}

// Worked: 124 characters make 31 groups of 4, which decode to 93 bytes. One trailing pad takes one
// byte off, giving 92. With 122 characters and two pads the text is still 124 long, and the result
// is 91.
TEST(Base64Decode, PadsDecideThePayloadLength)
{
    const QByteArray text123 = QByteArray(123, 'A');
    EXPECT_EQ(Base64Decode(text123 + "=").bytes.size(), 92);
    EXPECT_EQ(Base64Decode(text123 + "B").bytes.size(), 93);
    EXPECT_EQ(Base64Decode(QByteArray(122, 'A') + "==").bytes.size(), 91);
}

TEST(TextToBytes, OneBytePerCharacter)
{
    // Characters up to 255 keep their code as one byte, and higher ones such as the euro sign
    // become '?'.
    EXPECT_EQ(TextToBytes(u"Q\u00FFx"), QByteArray("Q\xFFx"));
    EXPECT_EQ(TextToBytes(u"QU\u20ACD"), QByteArray("QU?D"));
    EXPECT_TRUE(TextToBytes(u"").isEmpty());
    // A character above 255 becomes "?", which the decoder then refuses.
    EXPECT_EQ(Base64Decode(TextToBytes(u"QU\u0100D")).failure, Base64Failure::IllegalCharacter);
}

}  // namespace
}  // namespace skarvel
