// The host operations' table: every operation found by its name and back, what it asks of a host,
// and the one hook each operation reaches when a host handles it.
#include "engine/services/host_operations.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/paths.h"
#include "engine/services/host.h"
#include "engine/services/services.h"
#include "tests/support/clean_engine.h"

namespace {

using engine::BannerPlace;
using engine::HostOperation;

// Checks the lookup in both directions for each row of the table: name to row, then operation back
// to name. Walking the table itself means a new row is covered without editing this test.
TEST(HostOperationsTest, everyOperationIsFoundByItsNameAndNothingElseIs) {
    for (const engine::HostOperationRow& row : engine::kHostOperations) {
        const engine::HostOperationRow* found = engine::findHostOperation(row.name);
        // Fatal, because the next line dereferences the result.
        ASSERT_NE(found, nullptr) << row.name;
        EXPECT_EQ(found->operation, row.operation) << row.name;
        // Compares the characters, since equal names need not share one pointer.
        EXPECT_STREQ(engine::hostOperationName(row.operation), row.name);
    }
    // Near misses count too: the lower-case name and the one with a trailing blank would be found
    // by a lookup that folds case or trims.
    for (const char* name : {"", "OpenTheFridge", "takecamera", "TakeCamera ", "MoreGames"}) {
        EXPECT_EQ(engine::findHostOperation(name), nullptr) << name;
    }
}

/// Writes down which hook each request reached, with what.
class HookProbe : public engine::Host {
public:
    // One entry per hook call, in call order, so an operation that reached no hook or two shows up
    // as a vector of the wrong length.
    std::vector<std::string> calls;

protected:
    void showVideoAdvert() override { calls.push_back("advert"); }
    // Hiding goes through this same hook: a place that is neither header nor footer is logged as
    // "banner none".
    void showBanner(BannerPlace place) override {
        calls.push_back(place == BannerPlace::Header   ? "banner header"
                        : place == BannerPlace::Footer ? "banner footer"
                                                       : "banner none");
    }
    void storeSnapshot(const std::string& path) override { calls.push_back("store " + path); }
    void openAddress(const engine::HostOperationRow& row) override { calls.push_back(std::string("open ") + row.address); }
    void shareSnapshot(const engine::HostOperationRow& row, const std::string& path) override {
        calls.push_back(std::string("share ") + row.address + " " + path);
    }
};

using HostDispatchTest = testsupport::CleanEngineTest;

TEST_F(HostDispatchTest, eachOperationReachesItsOneHook) {
    // handle() is given only the operation, so the host has to arrive at this path by itself.
    const std::string snapshot = engine::joinPath(engine::writableDirectory(), "IMAGE.png");
    const struct {
        HostOperation operation;
        std::string call;
    } cases[] = {
        {HostOperation::IntertialCall_Video, "advert"},
        {HostOperation::BannerShow_Footer, "banner footer"},
        {HostOperation::BannerShow_Header, "banner header"},
        {HostOperation::BannerHide, "banner none"},
        {HostOperation::TakeCamera, "store " + snapshot},
        {HostOperation::PostOnFaceBook, "share https://www.facebook.com/ " + snapshot},
        {HostOperation::PostOnTwitter,
         "share https://twitter.com/intent/tweet?text=My%20new%20look%20from%20Glow%20Parlour " + snapshot},
        {HostOperation::PostOnEmail,
         "share mailto:?subject=Glow%20Parlour&body=My%20new%20look%20from%20Glow%20Parlour " + snapshot},
        {HostOperation::MoreGame, "open https://play.google.com/store/search?q=Glow%20Parlour&c=apps"},
    };
    // A new operation without a case here makes the two counts differ and stops the test.
    ASSERT_EQ(std::size(cases), std::size(engine::kHostOperations)) << "a case for every operation";
    for (const auto& c : cases) {
        // A new probe for each case, so its log holds this operation's calls alone.
        HookProbe host;
        host.handle(c.operation);
        EXPECT_EQ(host.calls, std::vector<std::string>{c.call}) << engine::hostOperationName(c.operation);
    }
}

// Opener overrides openAddress but not shareSnapshot, so the base class's own shareSnapshot runs
// and must pass the row's address on to openAddress.
TEST(HostDispatchDefaults, AHostThatCannotShareAPictureOpensTheAddress) {
    struct Opener : engine::Host {
        std::vector<std::string> opened;
        void openAddress(const engine::HostOperationRow& row) override { opened.push_back(row.address); }
    } host;
    host.handle(HostOperation::PostOnFaceBook);
    EXPECT_EQ(host.opened, std::vector<std::string>{"https://www.facebook.com/"});
}

}  // namespace
