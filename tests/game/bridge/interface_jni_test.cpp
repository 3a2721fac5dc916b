// The bridge without a Java VM (desktop, headless): every operation goes to the engine's host by
// its name, is recorded for dumps, and writes only its first log line.
#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "engine/base/log.h"
#include "engine/services/host.h"
#include "engine/services/services.h"
#include "game/bridge/interface_jni.h"
#include "tests/support/clean_engine.h"

namespace {

using Lines = std::vector<std::string>;

// Runs each operation against a host that appends the operation's name to a list owned by the
// fixture, then compares that list, the engine's request record and the bridge's log lines with
// the operation's table entry. The fixture resets the engine before installing the host and again
// after the test. A separate test without the fixture checks that repeated requests keep their
// order.
class CollectingHost : public engine::Host {
public:
    explicit CollectingHost(Lines* handled) : handled_(handled) {}
    void handle(engine::HostOperation operation) override { handled_->push_back(engine::hostOperationName(operation)); }

private:
    Lines* handled_;
};

struct DesktopCase {
    const char* name;
    void (*call)();
    // Empty for IntertialCall_Video and PostOnEmail, which log nothing when no VM is present.
    Lines logLines;  ///< the bridge's lines: only the first line, if the operation has one
};

void PrintTo(const DesktopCase& c, std::ostream* os) { *os << c.name; }

const DesktopCase kCases[] = {
    {"IntertialCall_Video", &game::InterfaceJNI::IntertialCall_Video, {}},
    {"BannerShow_Footer", &game::InterfaceJNI::BannerShow_Footer, {"Static AdsCall"}},
    {"BannerShow_Header", &game::InterfaceJNI::BannerShow_Header, {"Static AdsCall"}},
    {"BannerHide", &game::InterfaceJNI::BannerHide, {"Static AdsCall"}},
    {"TakeCamera", &game::InterfaceJNI::TakeCamera, {"Static AdsCall"}},
    {"PostOnFaceBook", &game::InterfaceJNI::PostOnFaceBook, {"Static postMessageToFB"}},
    {"PostOnTwitter", &game::InterfaceJNI::PostOnTwitter, {"Static postMessageToTweet"}},
    {"PostOnEmail", &game::InterfaceJNI::PostOnEmail, {}},
    {"MoreGame", &game::InterfaceJNI::MoreGame, {"Static postMessageEMail"}},
};

class DesktopBridge : public testing::TestWithParam<DesktopCase> {
protected:
    void SetUp() override {
        testsupport::resetEngine();
        engine::installHost(std::make_unique<CollectingHost>(&handled_));
    }
    // The installed host holds a pointer to handled_, so the engine is reset while the fixture
    // still exists.
    void TearDown() override { testsupport::resetEngine(); }
    Lines handled_;
};

TEST_P(DesktopBridge, GoesToTheDesktopHostAndIsRecorded) {
    const DesktopCase& op = GetParam();
    engine::LogCapture capture;
    op.call();
    // Comparing with a one-element list also catches an operation that reaches the host twice.
    EXPECT_EQ(handled_, Lines{op.name});
    EXPECT_EQ(engine::hostRequests(), Lines{op.name});
    EXPECT_EQ(capture.textsWithTag("InterfaceJNI"), op.logLines);
}

INSTANTIATE_TEST_SUITE_P(AllOperations, DesktopBridge, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<DesktopCase>& info) { return info.param.name; });

TEST(DesktopBridgeOrder, RequestsAreRecordedInTheOrderMade) {
    testsupport::resetEngine();
    game::InterfaceJNI::BannerShow_Footer();
    game::InterfaceJNI::TakeCamera();
    game::InterfaceJNI::BannerShow_Footer();
    // The repeated footer request must appear twice: the record is a sequence, not a set. The
    // parentheses around the list keep the macro from splitting it at its commas.
    EXPECT_EQ(engine::hostRequests(), (Lines{"BannerShow_Footer", "TakeCamera", "BannerShow_Footer"}));
}

}  // namespace
