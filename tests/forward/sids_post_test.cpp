#include "forward/sids_post.h"
#include "forward/forward_target.h"
#include "forward/post_outcome.h"

#include "support/test_frames.h"
#include "support/text_printer.h"

#include <QDateTime>
#include <QTimeZone>

#include <gtest/gtest.h>

namespace skarvel {
namespace {

using test::PassBeaconFrame;
using test::PassObcFrame;

TEST(SidsPost, CarriesTheConventionsFieldsFormEncoded)
{
    const SidsStation station{99999, u"DL0ABC/P"_qs, 52.52, 13.4};
    const UtcMilliseconds time =
        QDateTime(QDate(2022, 8, 30), QTime(12, 0, 10, 137), QTimeZone::utc()).toMSecsSinceEpoch();
    EXPECT_EQ(SidsPostBody(station, QByteArray::fromHex("a20fc0dbff"), time),
              QByteArray("noradID=99999&source=DL0ABC%2FP&timestamp=2022-08-30T12%3A00%3A10.137Z&frame=A20FC0DBFF"
                         "&locator=longLat&longitude=13.400E&latitude=52.520N&version=" PROJECT_VERSION));
}

TEST(SidsPost, DegreesCarryTheirHemisphere)
{
    const struct {
        double degrees;
        const char* latitude;
        const char* longitude;
    } cases[] = {
        {52.52, "52.520N", "52.520E"}, {-33.9, "33.900S", "33.900W"},    {0, "0.000N", "0.000E"},
        {-0.0001, "0.000N", "0.000E"}, {-70.2506, "70.251S", "70.251W"}, {90, "90.000N", "90.000E"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(LatitudeText(c.degrees), QString::fromLatin1(c.latitude)) << c.degrees;
        EXPECT_EQ(LongitudeText(c.degrees), QString::fromLatin1(c.longitude)) << c.degrees;
    }
}

TEST(SidsPost, OnlyTheSatellitesOwnFramesAreItsTelemetry)
{
    EXPECT_TRUE(IsSatelliteFrame(PassObcFrame(1)));
    EXPECT_TRUE(IsSatelliteFrame(PassBeaconFrame(1)));
    // Another station on the frequency: QX7KVM, one letter off.
    QByteArray other = PassObcFrame(1);
    other[12] = static_cast<char>('M' << 1);
    EXPECT_FALSE(IsSatelliteFrame(other));
    // The satellite as destination is not the satellite sending.
    EXPECT_FALSE(IsSatelliteFrame(PassObcFrame(1).sliced(7)));
    EXPECT_FALSE(IsSatelliteFrame(PassObcFrame(1).first(13)));
}

TEST(ForwardTarget, TakesOnlyUsableSettings)
{
    const ForwardRequest usable{u"https://db.satnogs.org/api/telemetry/"_qs, u"99999"_qs, u"DL0ABC"_qs, u"52.52"_qs,
                                u"-13.4"_qs};
    const ForwardTargetResult good = ForwardTargetFrom(usable);
    ASSERT_TRUE(good.target);
    EXPECT_EQ(good.target->url.host(), u"db.satnogs.org"_qs);
    EXPECT_EQ(good.target->station.noradId, 99999);
    EXPECT_EQ(good.target->station.longitude, -13.4);

    const struct {
        const char* name;
        void (*change)(ForwardRequest&);
        const char* problem;
    } cases[] = {
        {"ftp", [](ForwardRequest& r) { r.url = u"ftp://db.satnogs.org/"_qs; }, "http or https"},
        {"no scheme", [](ForwardRequest& r) { r.url = u"db.satnogs.org/api/telemetry/"_qs; }, "http or https"},
        {"no host", [](ForwardRequest& r) { r.url = u"https:///api/telemetry/"_qs; }, "http or https"},
        {"file", [](ForwardRequest& r) { r.url = u"file:///etc/passwd"_qs; }, "http or https"},
        {"NORAD not a number", [](ForwardRequest& r) { r.noradId = u"ISS"_qs; }, "NORAD ID"},
        {"NORAD 0", [](ForwardRequest& r) { r.noradId = u"0"_qs; }, "NORAD ID"},
        {"no callsign", [](ForwardRequest& r) { r.callsign.clear(); }, "callsign"},
        {"callsign with a space", [](ForwardRequest& r) { r.callsign = u"DL0 ABC"_qs; }, "callsign"},
        {"latitude beyond the pole", [](ForwardRequest& r) { r.latitude = u"90.5"_qs; }, "latitude"},
        {"latitude with a comma", [](ForwardRequest& r) { r.latitude = u"52,52"_qs; }, "latitude"},
        {"latitude nan", [](ForwardRequest& r) { r.latitude = u"nan"_qs; }, "latitude"},
        {"longitude beyond 180", [](ForwardRequest& r) { r.longitude = u"-181"_qs; }, "longitude"},
    };
    for (const auto& c : cases) {
        ForwardRequest request = usable;
        c.change(request);
        const ForwardTargetResult result = ForwardTargetFrom(request);
        EXPECT_FALSE(result.target) << c.name;
        EXPECT_TRUE(result.problem.contains(QString::fromLatin1(c.problem)))
            << c.name << ": " << result.problem.toStdString();
    }
}

TEST(ForwardTarget, TheLogNeverShowsCredentialsOfTheUrl)
{
    EXPECT_EQ(ShownUrl(QUrl(u"https://ham:secret@sids.example.org/send"_qs)), u"https://sids.example.org/send"_qs);
}

TEST(PostOutcome, StatusDecidesWhetherAFrameIsSentRetriedOrDropped)
{
    const std::pair<int, PostOutcome> cases[] = {
        {200, PostOutcome::Sent},  {201, PostOutcome::Sent}, {204, PostOutcome::Sent},  {400, PostOutcome::Drop},
        {404, PostOutcome::Drop},  {413, PostOutcome::Drop}, {429, PostOutcome::Retry}, {500, PostOutcome::Retry},
        {503, PostOutcome::Retry}, {0, PostOutcome::Retry},  {301, PostOutcome::Retry}, {101, PostOutcome::Retry},
    };
    for (const auto& [status, outcome] : cases)
        EXPECT_EQ(PostOutcomeOf(status), outcome) << status;
}

}  // namespace
}  // namespace skarvel
