// The browser host: each of the game's requests becomes the right page call, the snapshot a PNG
// download named by its time, and each share operation opens its address from the operations' table.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "engine/base/paths.h"
#include "engine/render/time_lapse_recorder.h"
#include "engine/services/host_operations.h"
#include "engine/services/services.h"
#include "platform/web/web_host.h"
#include "platform/web/web_message_box.h"
#include "tests/support/clean_engine.h"

namespace {

using platform::WebHost;
using platform::WebPage;

// Drives the web host with the game's operations and compares the lines that a recording page
// writes down for each call. The fixture holds one page, a fixed clock and a host without advert
// placeholders, built in declaration order. Requests go in through handle() and come out as page
// calls; snapshot tests first write IMAGE.png into the writable directory and then read
// snapshotOutcome(). One test adds the time-lapse recorder, whose finished file becomes a second
// download.
class RecordingPage : public WebPage {
public:
    void showMessage(const std::string& title, const std::string& text) override { calls.push_back("message " + title + "|" + text); }
    void showBanner(Banner banner) override {
        calls.push_back(std::string("banner ") + (banner == Banner::Header ? "header" : banner == Banner::Footer ? "footer" : "none"));
    }
    void showAdvert() override { calls.push_back("advert"); }
    bool offerDownload(const std::string& fileName, const std::string& mimeType,
                       const std::vector<std::uint8_t>& bytes) override {
        // The bytes are copied as a range, so zero bytes inside an APNG survive and can be
        // compared. The line is recorded before the answer is given, so a refused download shows
        // up in calls too.
        calls.push_back("download " + fileName + " " + mimeType + " " + std::string(bytes.begin(), bytes.end()));
        return downloadsWork;
    }
    void openInNewTab(const std::string& address) override { calls.push_back("open " + address); }
    void shareOrOpen(const std::string& address, const std::string& text,
                     const std::vector<std::uint8_t>& picture) override {
        calls.push_back("share " + address + "|" + text + "|" + std::string(picture.begin(), picture.end()));
    }
    void persistStorage() override { calls.push_back("persist"); }
    void showFrame(const std::uint8_t*, int, int, engine::PixelBox) override { calls.push_back("frame"); }
    void showWaiting(bool waiting) override { calls.push_back(waiting ? "waiting" : "not waiting"); }

    std::vector<std::string> calls;
    bool downloadsWork = true;
};

class WebHostTest : public testsupport::CleanEngineTest {
protected:
    RecordingPage page;
    // 2026-03-04 05:06:07 in the local time zone.
    std::time_t when = [] {
        std::tm t{};
        // tm counts years from 1900 and months from 0, so 126 and 2 mean March 2026. With tm_isdst
        // at -1, mktime works out daylight saving itself, and the local hour stays 5 in whatever
        // zone the test runs.
        t.tm_year = 126; t.tm_mon = 2; t.tm_mday = 4; t.tm_hour = 5; t.tm_min = 6; t.tm_sec = 7; t.tm_isdst = -1;
        return std::mktime(&t);
    }();
    // Reads `when` at the time of the call through the captured fixture. It stands above host
    // because members are built in this order and host takes it in its constructor.
    std::function<std::time_t()> clock = [this] { return when; };
    WebHost host{page, false, clock};
};

struct Request {
    engine::HostOperation operation;
    const char* pageCall;       ///< with ?ads=placeholder
    bool withoutPlaceholders;   ///< the same call without them (else none at all)
};

void PrintTo(const Request& r, std::ostream* os) { *os << engine::hostOperationName(r.operation); }

class HostRequests : public WebHostTest, public testing::WithParamInterface<Request> {};

TEST_P(HostRequests, BecomeTheirPageCallAndAdvertsOnlyWithPlaceholders) {
    const Request& r = GetParam();
    // A second host on the same page, with the placeholder flag set; the fixture's host has it
    // off.
    WebHost withPlaceholders{page, true, clock};
    withPlaceholders.handle(r.operation);
    EXPECT_EQ(page.calls, std::vector<std::string>{r.pageCall});
    page.calls.clear();
    host.handle(r.operation);
    // An advert or banner request without placeholders must make no call at all, while sharing and
    // MoreGame behave the same under both hosts.
    EXPECT_EQ(page.calls, r.withoutPlaceholders ? std::vector<std::string>{r.pageCall} : std::vector<std::string>{});
}

// No IMAGE.png is written for these cases, so each share line ends with its last bar and an empty
// picture. Spaces inside an address are %20, while the text handed over beside it stays plain.
INSTANTIATE_TEST_SUITE_P(Operations, HostRequests, testing::Values(
    Request{engine::HostOperation::BannerShow_Header, "banner header", false},
    Request{engine::HostOperation::BannerShow_Footer, "banner footer", false},
    Request{engine::HostOperation::BannerHide, "banner none", false},
    Request{engine::HostOperation::IntertialCall_Video, "advert", false},
    Request{engine::HostOperation::PostOnFaceBook, "share https://www.facebook.com/|My new look from Glow Parlour|", true},
    Request{engine::HostOperation::PostOnTwitter, "share https://twitter.com/intent/tweet?text=My%20new%20look%20from%20Glow%20Parlour|"
                                                  "My new look from Glow Parlour|", true},
    Request{engine::HostOperation::PostOnEmail, "share mailto:?subject=Glow%20Parlour&body=My%20new%20look%20from%20Glow%20Parlour|"
                                                "My new look from Glow Parlour|", true},
    Request{engine::HostOperation::MoreGame, "open https://play.google.com/store/search?q=Glow%20Parlour&c=apps", true}),
    [](const auto& info) { return std::string(engine::hostOperationName(info.param.operation)); });

TEST_F(WebHostTest, TheShareButtonsOfferTheStoredSnapshotAndTheOthersOpenTheirTableAddress) {
    std::ofstream(engine::joinPath(engine::writableDirectory(), "IMAGE.png"), std::ios::binary) << "PNGBYTES";
    int shares = 0;
    // Walks the operations' own table, so a new row that opens an address is checked without a
    // change here; a new sharing row also needs the count after the loop raised.
    for (const engine::HostOperationRow& row : engine::kHostOperations) {
        if (row.action != engine::HostAction::OpenAddress && row.action != engine::HostAction::ShareSnapshot) continue;
        page.calls.clear();
        host.handle(row.operation);
        const bool shared = row.action == engine::HostAction::ShareSnapshot;
        // A bool adds 0 or 1. The total catches a table whose share rows have vanished, which the
        // loop alone would pass.
        shares += shared;
        EXPECT_EQ(page.calls, std::vector<std::string>{shared ? std::string("share ") + row.address +
                                                                    "|My new look from Glow Parlour|PNGBYTES"
                                                              : std::string("open ") + row.address})
            << row.name;
    }
    EXPECT_EQ(shares, 3) << "Facebook, Twitter and e-mail share the picture";
}

struct DownloadCase {
    const char* name;
    bool snapshotThere;
    bool downloadsWork;
    engine::HostOutcome outcome;
    std::vector<std::string> pageCalls;
};

void PrintTo(const DownloadCase& c, std::ostream* os) { *os << c.name; }

class SnapshotDownload : public WebHostTest, public testing::WithParamInterface<DownloadCase> {};

TEST_P(SnapshotDownload, IsOfferedNamedByItsTimeAndAFailureIsReported) {
    const DownloadCase& c = GetParam();
    if (c.snapshotThere) {
        std::ofstream(engine::joinPath(engine::writableDirectory(), "IMAGE.png"), std::ios::binary) << "PNGBYTES";
    }
    page.downloadsWork = c.downloadsWork;
    EXPECT_EQ(host.snapshotOutcome(), engine::HostOutcome::Done) << "nothing asked yet";
    host.handle(engine::HostOperation::TakeCamera);
    // With no snapshot there is nothing to offer, so the page sees no call and the outcome is
    // Failed. When the page refuses, the call is still recorded and the outcome is Failed as well.
    EXPECT_EQ(page.calls, c.pageCalls);
    EXPECT_EQ(host.snapshotOutcome(), c.outcome);
}

// The time part is the fixture's fixed clock in local time: 2026-03-04 05:06:07 gives
// 20260304-050607.
const std::string kOffered = "download GlowParlour-20260304-050607.png image/png PNGBYTES";

INSTANTIATE_TEST_SUITE_P(
    Cases, SnapshotDownload,
    testing::Values(DownloadCase{"offered", true, true, engine::HostOutcome::Done, {kOffered}},
                    DownloadCase{"noSnapshot", false, true, engine::HostOutcome::Failed, {}},
                    DownloadCase{"pageCannotOfferIt", true, false, engine::HostOutcome::Failed, {kOffered}}),
    [](const auto& info) { return std::string(info.param.name); });

// The same host first fails, with no file and a refusing page, then succeeds once both are put
// right: the outcome must be that of the latest request, not a remembered failure.
TEST_F(WebHostTest, AFailedDownloadDoesNotStickToTheNextOne) {
    page.downloadsWork = false;
    host.handle(engine::HostOperation::TakeCamera);
    EXPECT_EQ(host.snapshotOutcome(), engine::HostOutcome::Failed);
    std::ofstream(engine::joinPath(engine::writableDirectory(), "IMAGE.png"), std::ios::binary) << "PNGBYTES";
    page.downloadsWork = true;
    host.handle(engine::HostOperation::TakeCamera);
    EXPECT_EQ(host.snapshotOutcome(), engine::HostOutcome::Done);
}

TEST_F(WebHostTest, AnEndedTimeLapseIsTheSecondDownloadAndARunningOneGivesNone) {
    std::ofstream(engine::joinPath(engine::writableDirectory(), "IMAGE.png"), std::ios::binary) << "PNGBYTES";
    engine::TimeLapseRecorder& lapse = engine::timeLapse();
    engine::Image frame(4, 4);
    lapse.start(0.0);
    lapse.offerFrame(frame, 0.0);
    host.handle(engine::HostOperation::TakeCamera);  // a play screen's camera: still recording
    EXPECT_EQ(page.calls, std::vector<std::string>{kOffered});

    page.calls.clear();
    lapse.finish("");
    lapse.offerFrame(frame, 0.5);  // the certificate's first frame
    // Stops the test here if no file was made, because the lines below dereference it.
    ASSERT_TRUE(lapse.apng());
    host.handle(engine::HostOperation::TakeCamera);
    const auto& apng = *lapse.apng();
    // Both names carry the same timestamp and the suffix -timelapse keeps them apart; the snapshot
    // comes first.
    EXPECT_EQ(page.calls, (std::vector<std::string>{kOffered, "download GlowParlour-20260304-050607-timelapse.png "
                                                                "image/png " + std::string(apng.begin(), apng.end())}));
}

TEST_F(WebHostTest, TheMessageBoxGoesToThePage) {
    platform::WebMessageBox box(page);
    box.show("Saved", "Your picture is in the gallery");
    EXPECT_EQ(page.calls, std::vector<std::string>{"message Saved|Your picture is in the gallery"});
}

}  // namespace
