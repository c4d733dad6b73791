#include "update/logic/UpdateRules.h"

#include <gtest/gtest.h>

namespace
{

using namespace ostinel;

const juce::String maker ("https://veltrane.com");

TEST (CompareVersions, ComparesPartByPartAsNumbers)
{
    struct Case
    {
        const char* a;
        const char* b;
        int expected;
    };

    const Case cases[] {
        { "1.3.0",    "1.3.0",  0 },
        { "1.3",      "1.3.0",  0 },    // a missing part counts 0
        { "1.3.0.0",  "1.3",    0 },
        { "1.10.0",   "1.3.0",  1 },    // 10 > 3, though "1" < "3" as text
        { "1.3.0.1",  "1.3.0",  1 },
        { "1.2.9",    "1.3.0", -1 },
        { "2",        "1.99.99", 1 },
        { "01.03",    "1.3.0",  0 },    // leading zeros are the same number
        { "1.3-beta", "1.3.0",  0 },    // only a part's leading digits count
        { "1.x",      "1.0",    0 },    // no digits: 0
        { "1..3",     "1.0.3",  0 },    // an empty part is a part
        { "",         "0",      0 },
        { "v2",       "1.0",   -1 },    // "v2" has no leading digits
        { "1.99999999999999999999", "1.99999999999999999998", 1 },   // past any integer type
        { "1.4294967296", "1.0", 1 },   // 2^32 does not wrap to 0
    };

    for (const auto& c : cases)
    {
        EXPECT_EQ (compareVersions (c.a, c.b), c.expected) << c.a << " vs " << c.b;
        EXPECT_EQ (compareVersions (c.b, c.a), -c.expected) << c.b << " vs " << c.a;
    }
}

TEST (UpdateReply, OnlyAStringVersionInTheLinuxReleaseCounts)
{
    struct Case
    {
        const char* reply;
        bool ok;
        bool upToDate;
        const char* version;
    };

    const Case cases[] {
        { R"({"releases":{"linux":{"version":"1.10.0"}}})",          true,  false, "1.10.0" },
        { R"({"releases":{"linux":{"version":"1.3"}}})",             true,  true,  "1.3" },
        { R"({"releases":{"linux":{"version":"1.2.9"}}})",           true,  true,  "1.2.9" },   // older: nothing to get
        { R"({"releases":{"linux":{"version":""}}})",                false, false, "" },
        { R"({"releases":{"linux":{"version":2}}})",                 false, false, "" },
        { R"({"releases":{"linux":{"version":{"major":2}}}})",       false, false, "" },
        { R"({"releases":{"linux":"2.0.0"}})",                       false, false, "" },
        { R"({"releases":{"windows":{"version":"9.0.0"}}})",         false, false, "" },
        { R"({"releases":[{"version":"9.0.0"}]})",                   false, false, "" },
        { R"({"linux":{"version":"9.0.0"}})",                        false, false, "" },
        { R"(["releases"])",                                         false, false, "" },
        { R"({"releases":{"linux":{"version":"9.0.0"}})",            false, false, "" },   // cut short
        { "",                                                        false, false, "" },
    };

    for (const auto& c : cases)
    {
        const auto result = readUpdateReply (c.reply, "1.3.0", maker);
        EXPECT_EQ (result.ok, c.ok) << c.reply;
        EXPECT_EQ (result.upToDate, c.upToDate) << c.reply;
        EXPECT_EQ (result.latestVersion, juce::String (c.version)) << c.reply;
    }

    const juce::String padded = R"({"releases":{"linux":{"version":"2.0.0"}}, "pad":")"
                              + juce::String::repeatedString ("x", maxUpdateReplyBytes) + "\"}";
    EXPECT_FALSE (readUpdateReply (padded, "1.3.0", maker).ok) << "over the size cap";
}

TEST (UpdateReply, KeepsADownloadPageOnlyWhenItIsAnHttpsPageOfTheMakersHost)
{
    struct Case
    {
        const char* page;
        bool kept;
    };

    const Case cases[] {
        { "https://veltrane.com/ostinel/download",            true },
        { "https://veltrane.com",                             true },
        { "https://VELTRANE.com/Download?from=1.3#linux",     true },    // a host is not case-sensitive
        { "https://veltrane.com:443/download",                true },
        { "HTTPS://veltrane.com/download",                    true },
        { "http://veltrane.com/download",                     false },   // not encrypted
        { "https://veltrane.com:8443/download",               false },   // another server on the host
        { "https://veltrane.com.example.net/download",        false },
        { "https://example.net/veltrane.com",                 false },
        { "https://example.net/?https://veltrane.com",        false },
        { "https://veltrane.com@example.net/download",        false },   // the host is example.net
        { "https://user:pass@veltrane.com/download",          false },
        { "https://example.net\\@veltrane.com/",              false },
        { "https://veltrane.com\\.example.net/",              false },
        { "https://downloads.veltrane.com/",                  false },
        { "https:veltrane.com/download",                      false },
        { "//veltrane.com/download",                          false },
        { "javascript:alert(1)//https://veltrane.com",        false },
        { "file:///etc/passwd",                               false },
        { " https://veltrane.com/download",                   false },
        { "https://veltrane.com/down load",                   false },
        { "https://veltrane.com/download\nhttps://x.example", false },
        { "https://veltrane.com/\xe2\x80\xae" "exe.txt",      false },   // right-to-left override
        { "https://veltr\xd0\xb0ne.com/download",             false },   // a Cyrillic a
        { "",                                                 false },
    };

    for (const auto& c : cases)
    {
        const auto page = juce::String::fromUTF8 (c.page);
        const auto reply = R"({"releases":{"linux":{"version":"2.0.0","download_page":)" + juce::JSON::toString (page) + "}}}";
        const auto result = readUpdateReply (reply, "1.3.0", maker);

        EXPECT_TRUE (result.ok) << c.page;
        EXPECT_EQ (result.downloadPage, c.kept ? page : juce::String()) << c.page;
        EXPECT_EQ (isMakerDownloadPage (page, maker), c.kept) << c.page;
    }

    const auto longPage = "https://veltrane.com/" + juce::String::repeatedString ("a", 2048);
    EXPECT_FALSE (isMakerDownloadPage (longPage, maker));
    EXPECT_TRUE (isMakerDownloadPage ("https://127.0.0.1:8443/download", "https://127.0.0.1:8443")) << "the test host";
}

TEST (UpdateRedirects, AreFollowedOnlyToHttpsAddresses)
{
    const juce::String from ("https://veltrane.com/updates/ostinel_latest.json");

    struct Case
    {
        const char* location;
        const char* target;
    };

    const Case cases[] {
        { "https://cdn.example.net/ostinel_latest.json", "https://cdn.example.net/ostinel_latest.json" },
        { "/updates/v2/ostinel_latest.json",             "https://veltrane.com/updates/v2/ostinel_latest.json" },
        { "http://veltrane.com/updates/ostinel_latest.json", "" },
        { "//example.net/ostinel_latest.json",           "" },
        { "ostinel_latest.json",                         "" },
        { "ftp://veltrane.com/ostinel_latest.json",      "" },
        { "/updates/\r\nX-Injected: 1",                  "" },
        { "",                                            "" },
    };

    for (const auto& c : cases)
        EXPECT_EQ (redirectTarget (from, c.location), juce::String (c.target)) << c.location;

    EXPECT_EQ (redirectTarget ("https://127.0.0.1:8443/a?b", "/c"), "https://127.0.0.1:8443/c");
}

TEST (UpdateCheckDay, IsTheLocalDateWithMonthsCountedFromOne)
{
    EXPECT_EQ (updateCheckDay (juce::Time (2025, 0, 5, 23, 59, 59, 0, true)), 20250105);
    EXPECT_EQ (updateCheckDay (juce::Time (2024, 11, 31, 0, 0, 0, 0, true)), 20241231);
}

} // namespace
