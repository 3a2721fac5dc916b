// The browser host: each of the game's requests becomes the right page call, the snapshot a PNG
// download named by its time, and the share addresses are the desktop's.
#include <gtest/gtest.h>

#include <fstream>
#include <ostream>
#include <string>
#include <vector>

#include "engine/base/paths.h"
#include "engine/services/services.h"
#include "platform/desktop/desktop_host.h"
#include "platform/web/web_host.h"
#include "platform/web/web_message_box.h"
#include "tests/support/clean_engine.h"

namespace {

using platform::WebHost;
using platform::WebPage;

class RecordingPage : public WebPage {
public:
    void showMessage(const std::string& title, const std::string& text) override { calls.push_back("message " + title + "|" + text); }
    void showBanner(Banner banner) override {
        calls.push_back(std::string("banner ") + (banner == Banner::Header ? "header" : banner == Banner::Footer ? "footer" : "none"));
    }
    void showAdvert() override { calls.push_back("advert"); }
    void offerDownload(const std::string& fileName, const std::string& mimeType,
                       const std::vector<std::uint8_t>& bytes) override {
        calls.push_back("download " + fileName + " " + mimeType + " " + std::string(bytes.begin(), bytes.end()));
    }
    void openInNewTab(const std::string& address) override { calls.push_back("open " + address); }
    void shareOrOpen(const std::string& address, const std::string& text,
                     const std::vector<std::uint8_t>& picture) override {
        calls.push_back("share " + address + "|" + text + "|" + std::string(picture.begin(), picture.end()));
    }
    void persistStorage() override { calls.push_back("persist"); }
    void showFrame(const std::uint8_t*, int, int, engine::PixelBox) override { calls.push_back("frame"); }

    std::vector<std::string> calls;
};

class WebHostTest : public testsupport::CleanEngineTest {
protected:
    RecordingPage page;
    // 2026-03-04 05:06:07 in the local time zone.
    std::time_t when = [] {
        std::tm t{};
        t.tm_year = 126; t.tm_mon = 2; t.tm_mday = 4; t.tm_hour = 5; t.tm_min = 6; t.tm_sec = 7; t.tm_isdst = -1;
        return std::mktime(&t);
    }();
    WebHost host{page, [this] { return when; }};
};

struct Request {
    const char* operation;
    const char* pageCall;
};

void PrintTo(const Request& c, std::ostream* os) { *os << c.operation; }

class HostRequests : public WebHostTest, public testing::WithParamInterface<Request> {};

TEST_P(HostRequests, BecomeTheirPageCall) {
    host.handle(GetParam().operation);
    EXPECT_EQ(page.calls, std::vector<std::string>{GetParam().pageCall});
}

INSTANTIATE_TEST_SUITE_P(Operations, HostRequests, testing::Values(
    Request{"BannerShow_Header", "banner header"},
    Request{"BannerShow_Footer", "banner footer"},
    Request{"BannerHide", "banner none"},
    Request{"IntertialCall_Video", "advert"},
    Request{"PostOnFaceBook", "share https://www.facebook.com/|My new look from Glow Parlour|"},
    Request{"PostOnTwitter", "share https://twitter.com/intent/tweet?text=My%20new%20look%20from%20Glow%20Parlour|"
                             "My new look from Glow Parlour|"},
    Request{"PostOnEmail", "share mailto:?subject=Glow%20Parlour&body=My%20new%20look%20from%20Glow%20Parlour|"
                           "My new look from Glow Parlour|"},
    Request{"MoreGame", "open https://play.google.com/store/search?q=Glow%20Parlour&c=apps"}));

TEST_F(WebHostTest, UnknownRequestsAskNothingOfThePage) {
    host.handle("OpenTheFridge");
    EXPECT_TRUE(page.calls.empty());
}

TEST_F(WebHostTest, ShareAddressesAreTheDesktopsOnes) {
    for (const char* operation : {"PostOnFaceBook", "PostOnTwitter", "PostOnEmail", "MoreGame", "BannerHide"}) {
        EXPECT_EQ(WebHost::shareTarget(operation), platform::DesktopHost::shareTarget(operation)) << operation;
    }
}

TEST_F(WebHostTest, TheSnapshotIsOfferedAsAPngDownloadNamedByItsTime) {
    std::ofstream(engine::joinPath(engine::writableDirectory(), "IMAGE.png"), std::ios::binary) << "PNGBYTES";
    host.handle("TakeCamera");
    EXPECT_EQ(page.calls, std::vector<std::string>{"download GlowParlour-20260304-050607.png image/png PNGBYTES"});
}

TEST_F(WebHostTest, TheShareButtonsOfferTheStoredSnapshot) {
    std::ofstream(engine::joinPath(engine::writableDirectory(), "IMAGE.png"), std::ios::binary) << "PNGBYTES";
    for (const char* operation : {"PostOnFaceBook", "PostOnTwitter", "PostOnEmail"}) {
        page.calls.clear();
        host.handle(operation);
        EXPECT_EQ(page.calls, std::vector<std::string>{"share " + WebHost::shareTarget(operation) +
                                                       "|My new look from Glow Parlour|PNGBYTES"})
            << operation;
    }
    page.calls.clear();
    host.handle("MoreGame");
    EXPECT_EQ(page.calls, std::vector<std::string>{"open " + WebHost::shareTarget("MoreGame")});
}

TEST_F(WebHostTest, NoSnapshotNoDownload) {
    host.handle("TakeCamera");
    EXPECT_TRUE(page.calls.empty());
}

TEST_F(WebHostTest, TheMessageBoxGoesToThePage) {
    platform::WebMessageBox box(page);
    box.show("Saved", "Your picture is in the gallery");
    EXPECT_EQ(page.calls, std::vector<std::string>{"message Saved|Your picture is in the gallery"});
}

}  // namespace
