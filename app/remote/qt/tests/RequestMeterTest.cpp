#include "quendal/app/remote/RequestMeter.h"
#include "quendal/testing/NamedCases.h"

#include <gtest/gtest.h>

#include <string>

namespace quendal::app::remote {
namespace {

using Verdict = RequestMeter::Verdict;

struct MeterCase {
    std::string name;
    std::string bytes;
    Verdict verdict;
    bool headComplete;
    bool wantsClose;
};

std::string headers(int count)
{
    std::string text;
    for (int i = 0; i < count; ++i) {
        text += "X-" + std::to_string(i) + ": 1\r\n";
    }
    return text;
}

class MetersARequest : public ::testing::TestWithParam<MeterCase> {};

// Every case twice: all at once, and a byte at a time as a slow client sends it; the meter
// must reach the same verdict at the same byte.
TEST_P(MetersARequest, AllAtOnceOrAByteAtATime)
{
    const MeterCase& c = GetParam();
    RequestMeter whole{ServerLimits{}};
    EXPECT_EQ(whole.feed(c.bytes), c.verdict);
    if (c.verdict == Verdict::fine) {
        EXPECT_EQ(whole.headComplete(), c.headComplete);
        EXPECT_EQ(whole.wantsClose(), c.wantsClose);
    }

    RequestMeter slow{ServerLimits{}};
    Verdict verdict = Verdict::fine;
    std::size_t fed = 0;
    while (verdict == Verdict::fine && fed < c.bytes.size()) {
        verdict = slow.feed(std::string_view(c.bytes).substr(fed++, 1));
    }
    EXPECT_EQ(verdict, c.verdict);
    if (c.verdict == Verdict::headTooLarge) {
        EXPECT_LE(fed, ServerLimits{}.maxHeadBytes + 1) << "refused at the limit, not after reading on";
    }
    if (c.verdict == Verdict::fine) {
        EXPECT_EQ(slow.headComplete(), c.headComplete);
        EXPECT_EQ(slow.wantsClose(), c.wantsClose);
    }
}

const std::string kGet = "GET / HTTP/1.1\r\nHost: 127.0.0.1:8080\r\n";

INSTANTIATE_TEST_SUITE_P(
    Requests, MetersARequest,
    ::testing::Values(
        MeterCase{"SmallGet", kGet + "\r\n", Verdict::fine, true, false},
        MeterCase{"HeadNotYetEnded", kGet, Verdict::fine, false, false},
        MeterCase{"BareLineFeeds", "GET / HTTP/1.1\nHost: a\n\n", Verdict::fine, true, false},
        MeterCase{"BlankLinesBeforeTheRequest", "\r\n\r\n" + kGet + "\r\n", Verdict::fine, true, false},
        MeterCase{"ConnectionClose", kGet + "Connection: Keep-Alive, Close\r\n\r\n", Verdict::fine, true, true},
        MeterCase{"Http10", "GET / HTTP/1.0\r\n\r\n", Verdict::fine, true, true},
        MeterCase{"Http10KeepAlive", "GET / HTTP/1.0\r\nconnection: keep-alive\r\n\r\n", Verdict::fine, true, false},
        MeterCase{"LongRequestLine", "GET /" + std::string(9000, 'a') + " HTTP/1.1\r\n\r\n", Verdict::headTooLarge,
                  false, false},
        MeterCase{"LongHeaderLine", kGet + "X-Pad: " + std::string(9000, 'a') + "\r\n\r\n", Verdict::headTooLarge,
                  false, false},
        MeterCase{"HeadOfExactlyTheLimit", kGet + "X: " + std::string(8192 - kGet.size() - 7, 'a') + "\r\n\r\n",
                  Verdict::fine, true, false},
        MeterCase{"SixtyFourHeaders", "GET / HTTP/1.1\r\n" + headers(64) + "\r\n", Verdict::fine, true, false},
        MeterCase{"SixtyFiveHeaders", "GET / HTTP/1.1\r\n" + headers(65) + "\r\n", Verdict::headTooLarge, false,
                  false},
        MeterCase{"BodyOfTheLimit", "POST /session HTTP/1.1\r\nContent-Length: 1024\r\n\r\n" + std::string(1024, 'a'),
                  Verdict::fine, true, false},
        MeterCase{"LengthOverTheLimit", "POST /session HTTP/1.1\r\nContent-Length: 1025\r\n\r\n", Verdict::bodyTooLarge,
                  false, false},
        MeterCase{"HugeLength", "POST /session HTTP/1.1\r\ncontent-length: 104857600\r\n\r\n", Verdict::bodyTooLarge,
                  false, false},
        MeterCase{"FirstLengthCounts", "POST / HTTP/1.1\r\nContent-Length: 5000\r\nContent-Length: 5\r\n\r\n",
                  Verdict::bodyTooLarge, false, false},
        MeterCase{"UnreadableLengthIsNoBody", "POST / HTTP/1.1\r\nContent-Length: 99999999999999999999999\r\n\r\n",
                  Verdict::fine, true, false},
        MeterCase{"ChunkedWithinTheLimit",
                  "POST /session HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n5\r\nhello\r\n0\r\n\r\n", Verdict::fine,
                  true, false},
        MeterCase{"ChunkedOverTheLimit",
                  "POST /session HTTP/1.1\r\nTransfer-Encoding: gzip, Chunked\r\nContent-Length: 3\r\n\r\n"
                      + std::string(2049, 'a'),
                  Verdict::bodyTooLarge, false, false}),
    quendal::testing::caseName);

TEST(RequestMeterRequests, OnlyAnHttp10ClientAsksForKeepAliveToBeSaid)
{
    RequestMeter old{ServerLimits{}};
    old.feed("GET / HTTP/1.0\r\nConnection: keep-alive\r\n\r\n");
    EXPECT_TRUE(old.asksKeepAlive());
    RequestMeter current{ServerLimits{}};
    current.feed("GET / HTTP/1.1\r\nConnection: keep-alive\r\n\r\n");
    EXPECT_FALSE(current.asksKeepAlive()) << "HTTP/1.1 keeps the connection without being told";
}

TEST(RequestMeterRequests, EachRequestOnAConnectionIsMeteredAfresh)
{
    RequestMeter meter{ServerLimits{}};
    const std::string halfHead = "GET / HTTP/1.1\r\nX-Pad: " + std::string(5000, 'a') + "\r\n";
    EXPECT_EQ(meter.feed(halfHead + "Connection: close\r\n\r\n"), Verdict::fine);
    EXPECT_TRUE(meter.wantsClose());
    meter.nextRequest();
    EXPECT_FALSE(meter.started());
    EXPECT_FALSE(meter.wantsClose());

    // Two heads of 5 KB each are fine on one connection; one of 10 KB is not.
    EXPECT_EQ(meter.feed(halfHead), Verdict::fine);
    EXPECT_TRUE(meter.started());
    EXPECT_EQ(meter.feed(halfHead), Verdict::headTooLarge);
}

} // namespace
} // namespace quendal::app::remote
