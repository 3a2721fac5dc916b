// The desktop host: TakeCamera's copy in the pictures folder, banners, the advert request and the
// share buttons' fixed addresses (opened by nothing here).
#include <gtest/gtest.h>

#include <grp.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <mutex>
#include <optional>
#include <ostream>
#include <thread>
#include <vector>

#include "engine/base/atomic_file.h"
#include "engine/base/log.h"
#include "engine/render/time_lapse_recorder.h"
#include "engine/services/host_operations.h"
#include "engine/services/services.h"
#include "platform/desktop/desktop_host.h"
#include "platform/desktop/pictures_folder.h"
#include "tests/platform/platform_test_support.h"

namespace {

using TakeCameraTest = platform_test::CleanEngineTest;

// Takes the camera path from end to end: the snapshot waits as IMAGE.png in the writable
// directory, the operation asks for a copy, and the copy turns up under a new name in the folder
// the environment variable gives.
TEST_F(TakeCameraTest, copiesTheSnapshotIntoThePicturesFolder) {
    const std::string folder = platform_test::freshTestFolder();
    engine::setWritableDirectory(folder + "/data");
    ASSERT_TRUE(engine::writeFileAtomically(engine::writableDirectory() + "/IMAGE.png", std::string("png bytes")));
    setenv("XDG_PICTURES_DIR", (folder + "/pictures").c_str(), 1);

    // The false keeps the host from opening addresses.
    platform::DesktopHost host(false);
    host.handle(engine::HostOperation::TakeCamera);
    host.handle(engine::HostOperation::TakeCamera);  // a second copy in the same second keeps the first
    // Cleared before the copies are waited for, so the test relies on the folder having been
    // looked up by the time handle returns.
    unsetenv("XDG_PICTURES_DIR");
    // Copies are made on another thread; the outcome and the folder's contents are settled only
    // after this wait.
    host.finishCopies();
    EXPECT_EQ(host.snapshotOutcome(), engine::HostOutcome::Done);

    std::vector<std::filesystem::path> copies;
    for (const auto& entry : std::filesystem::directory_iterator(folder + "/pictures")) copies.push_back(entry.path());
    // Two requests must give two files, even when both fall in the same second and would get the
    // same name.
    ASSERT_EQ(copies.size(), 2u);
    for (const auto& copy : copies) {
        std::string bytes;
        ASSERT_TRUE(engine::readWholeFile(copy.string(), bytes));
        EXPECT_EQ(bytes, "png bytes");
        // A match at position 0 means the name starts with this prefix.
        EXPECT_EQ(copy.filename().string().rfind("GlowParlour-", 0), 0u) << copy;
        EXPECT_EQ(copy.extension(), ".png");
    }
}

/// Runs a one-frame time-lapse on `recorder` and, when `finish`, ends it (its APNG then waits).
void recordTimeLapse(engine::TimeLapseRecorder& recorder, bool finish) {
    engine::Image frame(8, 8);
    // Starts at byte 3 and steps by four, which makes every pixel opaque.
    for (std::size_t i = 3; i < frame.pixels.size(); i += 4) frame.pixels[i] = 255;
    recorder.start(0.0);
    recorder.offerFrame(frame, 0.0);
    // Without the finish the recorder is left running, which is the state the camera meets in the
    // middle of play.
    if (!finish) return;
    recorder.finish("");
    recorder.offerFrame(frame, 0.5);
}

// The recorder is shared by the whole engine, so the host finds it by itself; the test only puts
// it into one of three states before asking for the photo.
TEST_F(TakeCameraTest, anEndedTimeLapseGoesBesideThePhotoAndARunningOneDoesNot) {
    const std::string folder = platform_test::freshTestFolder();
    engine::setWritableDirectory(folder + "/data");
    ASSERT_TRUE(engine::writeFileAtomically(engine::writableDirectory() + "/IMAGE.png", std::string("png bytes")));
    const std::string pictures = folder + "/pictures";
    setenv("XDG_PICTURES_DIR", pictures.c_str(), 1);
    struct Case {
        const char* name;
        bool record, finish;
        bool expectTimeLapse;
    };
    const Case cases[] = {
        {"no time-lapse", false, false, false},
        {"still recording (a play screen's camera)", true, false, false},
        {"ended (the certificate)", true, true, true},
    };
    for (const Case& c : cases) {
        // Emptied for each case, because the test counts the files it finds there.
        std::filesystem::remove_all(pictures);
        // A new recorder for each case, so a recording from the case before can't be taken for
        // this one's.
        engine::installTimeLapse(std::make_unique<engine::TimeLapseRecorder>(engine::TimeLapseRecorder::Mode::Background));
        if (c.record) recordTimeLapse(engine::timeLapse(), c.finish);
        platform::DesktopHost host(false);
        host.handle(engine::HostOperation::TakeCamera);
        host.finishCopies();
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(pictures)) names.push_back(entry.path().string());
        // "NAME-timelapse.png" sorts before "NAME.png".
        std::sort(names.begin(), names.end());
        // The photo is stored in every case; only an ended recording adds a second file.
        ASSERT_EQ(names.size(), c.expectTimeLapse ? 2u : 1u) << c.name;
        if (!c.expectTimeLapse) continue;
        // The sort puts the time-lapse first because '-' (0x2D) comes before '.' (0x2E), which
        // leaves the photo at index 1.
        EXPECT_EQ(names[0], platform::timeLapseNameBeside(names[1])) << c.name;
        std::string bytes;
        ASSERT_TRUE(engine::readWholeFile(names[0], bytes));
        // The recorder still holds its APNG after the copy, so the stored file can be compared
        // with it byte for byte.
        const auto apng = engine::timeLapse().apng();
        ASSERT_TRUE(apng);
        EXPECT_EQ(bytes, std::string(apng->begin(), apng->end())) << c.name;
    }
    unsetenv("XDG_PICTURES_DIR");
}

TEST(SnapshotCopyTest, theTimeLapseIsNamedAfterThePhotoAndNeverOverwritesAFile) {
    // The suffix goes in front of the extension and after any counter, so a photo ending in -2
    // keeps a time-lapse that can be matched to it.
    EXPECT_EQ(platform::timeLapseNameBeside("/p/GlowParlour-20260101-120000.png"),
              "/p/GlowParlour-20260101-120000-timelapse.png");
    EXPECT_EQ(platform::timeLapseNameBeside("/p/GlowParlour-20260101-120000-2.png"),
              "/p/GlowParlour-20260101-120000-2-timelapse.png");
    const std::string folder = platform_test::freshTestFolder();
    // The photo itself is never written: only its path is used, to work out the neighbour's name.
    const std::string photo = folder + "/GlowParlour-x.png";
    ASSERT_TRUE(engine::writeFileAtomically(folder + "/GlowParlour-x-timelapse.png", std::string("older")));
    std::string error;
    // A taken name is refused and reported through the error text, with no search for another
    // name, since the time-lapse's name has to follow the photo's.
    EXPECT_FALSE(platform::storeTimeLapseBeside(photo, {1, 2, 3}, error));
    EXPECT_NE(error.find("already exists"), std::string::npos) << error;
    std::string bytes;
    ASSERT_TRUE(engine::readWholeFile(folder + "/GlowParlour-x-timelapse.png", bytes));
    EXPECT_EQ(bytes, "older");
}

// No IMAGE.png is written here. The missing snapshot is tried twice: by calling the copy function
// directly, which explains itself in the error text, and through the host, which logs the failure
// and reports Failed.
TEST_F(TakeCameraTest, withoutASnapshotLogsAndStoresNothing) {
    const std::string folder = platform_test::freshTestFolder();
    engine::setWritableDirectory(folder + "/data");
    engine::LogCapture capture;
    std::string error;
    EXPECT_FALSE(platform::storeSnapshotCopy(folder + "/data/IMAGE.png", folder + "/pictures", 0, error));
    EXPECT_NE(error.find("no snapshot"), std::string::npos);
    setenv("XDG_PICTURES_DIR", (folder + "/pictures").c_str(), 1);
    platform::DesktopHost host(false);
    host.handle(engine::HostOperation::TakeCamera);
    unsetenv("XDG_PICTURES_DIR");
    host.finishCopies();
    EXPECT_EQ(host.snapshotOutcome(), engine::HostOutcome::Failed);
    // Exactly one line: the host logs its failed request once, and the direct call above adds no
    // such line.
    EXPECT_EQ(capture.count("snapshot not stored"), 1u);
    EXPECT_FALSE(std::filesystem::exists(folder + "/pictures/" + platform::snapshotCopyName(std::time(nullptr))));
}

/// One way the copy into the pictures folder can fail. Each runs in a child process, since it
/// may drop root (which ignores file modes) or cap the size of files it writes.
struct CopyFailure {
    const char* name;
    /// Makes what the pictures folder is in `folder` and returns its path.
    std::string (*prepare)(const std::string& folder);
    bool asAnotherUser = false;  ///< run as nobody (root writes into read-only folders anyway)
    bool fileSizeCap = false;    ///< no file may grow past a few bytes: the disk is full
};

// GoogleTest finds this by argument lookup and prints the case's name instead of the raw bytes of
// the struct.
void PrintTo(const CopyFailure& c, std::ostream* os) { *os << c.name; }

// The first two cases fail because of what stands at the path. The last two have an ordinary
// folder and fail because of the child's user or its limits, set in enterFailureCase.
const CopyFailure kCopyFailures[] = {
    {"notADirectory",
     [](const std::string& folder) {
         // A plain file stands where the pictures folder should be.
         const std::string file = folder + "/Pictures";
         EXPECT_TRUE(engine::writeFileAtomically(file, std::string("a file, not a folder")));
         return file;
     }},
    {"belowAFile",
     [](const std::string& folder) {
         // The parent of the path is a file, so the folder can't be created either.
         EXPECT_TRUE(engine::writeFileAtomically(folder + "/file", std::string("x")));
         return folder + "/file/Pictures";
     }},
    {"readOnly",
     [](const std::string& folder) {
         const std::string pictures = folder + "/Pictures";
         std::filesystem::create_directories(pictures);
         // Read and search for everyone, write for no one: the folder can be listed, but no file
         // can be added to it.
         std::filesystem::permissions(pictures, std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec |
                                                    std::filesystem::perms::group_read | std::filesystem::perms::group_exec |
                                                    std::filesystem::perms::others_read | std::filesystem::perms::others_exec);
         return pictures;
     },
     true},
    {"full",
     [](const std::string& folder) {
         // Nothing is wrong with this folder; the failure comes from the file size cap alone.
         const std::string pictures = folder + "/Pictures";
         std::filesystem::create_directories(pictures);
         return pictures;
     },
     false, true},
};

class SnapshotCopyFailure : public platform_test::CleanEngineTest, public testing::WithParamInterface<CopyFailure> {};

/// In the child: drops root for nobody, or caps file sizes, as the case asks; false if it cannot.
bool enterFailureCase(const CopyFailure& c) {
    // Only root has to change user. Any other user is already held back by the folder's missing
    // write permission.
    if (c.asAnotherUser && geteuid() == 0) {
        constexpr uid_t kNobody = 65534;
        // Groups go first and the user last, because giving up root also gives up the right to
        // change groups. The real, effective and saved ids are all set, so root can't be taken
        // back.
        if (setgroups(0, nullptr) != 0 || setresgid(kNobody, kNobody, kNobody) != 0 ||
            setresuid(kNobody, kNobody, kNobody) != 0)
            return false;
    }
    if (c.fileSizeCap) {
        // Writing past the limit raises SIGXFSZ, which ends the process by default. With the
        // signal ignored the write fails with an error instead, as the copier would see on a full
        // disk.
        std::signal(SIGXFSZ, SIG_IGN);
        // Soft and hard limit are both 16 bytes, far below the 4096-byte picture, so the copy
        // breaks off after it has begun and a partial file would show up if it were left behind.
        const struct rlimit cap {16, 16};
        if (setrlimit(RLIMIT_FSIZE, &cap) != 0) return false;
    }
    return true;
}

// The folders are made ready in the parent with its full rights, then the host runs in a child
// that may be restricted for good. The child can't report through assertions in the parent, so it
// sends its verdict as an exit code.
TEST_P(SnapshotCopyFailure, isReportedAndLeavesNoPicture) {
    const CopyFailure& c = GetParam();
    const std::string folder = platform_test::freshTestFolder();
    // Everyone may read the snapshot, so a child running as nobody gets as far as the copy.
    std::filesystem::permissions(folder, std::filesystem::perms::all);
    engine::setWritableDirectory(folder + "/data");
    // Has to be larger than the 16-byte cap, or the case with the full disk would succeed.
    const std::string picture(4096, 'p');
    ASSERT_TRUE(engine::writeFileAtomically(engine::joinPath(engine::writableDirectory(), "IMAGE.png"), picture));
    std::filesystem::permissions(engine::writableDirectory(), std::filesystem::perms::all);
    std::filesystem::permissions(engine::joinPath(engine::writableDirectory(), "IMAGE.png"),
                                 std::filesystem::perms::owner_read | std::filesystem::perms::group_read |
                                     std::filesystem::perms::others_read);
    // Runs before the child gives up any rights, so the files and permissions can still be set up.
    const std::string pictures = c.prepare(folder);
    // The child gets this variable from the parent's environment. Besides the codes listed below,
    // it exits with 5 when the failure was not logged exactly once.
    setenv("XDG_PICTURES_DIR", pictures.c_str(), 1);

    // Exit 0: the host said Failed and nothing is left in the folder; 2: it said Done; 3: it left
    // a file; 4: the case could not be set up.
    EXPECT_EXIT(
        {
            if (!enterFailureCase(c)) std::_Exit(4);
            engine::LogCapture capture;
            int status = 0;
            {
                platform::DesktopHost host(false);
                host.handle(engine::HostOperation::TakeCamera);
                host.finishCopies();
                if (host.snapshotOutcome() != engine::HostOutcome::Failed) status = 2;
            }
            std::error_code ignored;
            if (status == 0 && std::filesystem::is_directory(pictures, ignored) &&
                !std::filesystem::is_empty(pictures, ignored))
                status = 3;
            if (status == 0 && capture.count("snapshot not stored") != 1u) status = 5;
            std::_Exit(status);
        },
        testing::ExitedWithCode(0), "");
    unsetenv("XDG_PICTURES_DIR");
}

// The row's name becomes part of the test's name, so it may hold only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Kinds, SnapshotCopyFailure, testing::ValuesIn(kCopyFailures),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(TakeCameraTest, theCopyIsWrittenOffTheCallingThread) {
    // The frame loop only asks: the bytes are read and written by the copier's own thread.
    const std::string folder = platform_test::freshTestFolder();
    engine::setWritableDirectory(folder + "/data");
    ASSERT_TRUE(engine::writeFileAtomically(engine::joinPath(engine::writableDirectory(), "IMAGE.png"), std::string("png")));
    setenv("XDG_PICTURES_DIR", (folder + "/pictures").c_str(), 1);
    std::vector<std::thread::id> writers;
    // The sink runs on whichever thread logs, so the list needs a lock.
    std::mutex writersMutex;
    // Notes which thread logs the stored copy and skips every other line. It holds references to
    // the list and the mutex, so it has to be removed before they go out of scope.
    engine::setLogSink([&](const engine::LogLine& line) {
        if (line.text.find("snapshot stored as") == std::string::npos) return;
        std::lock_guard lock(writersMutex);
        writers.push_back(std::this_thread::get_id());
    });
    {
        // The inner scope ends the host before the sink is taken away, so nothing from its copier
        // can be missed.
        platform::DesktopHost host(false);
        host.handle(engine::HostOperation::TakeCamera);
        host.finishCopies();
    }
    engine::setLogSink(nullptr);
    unsetenv("XDG_PICTURES_DIR");
    // One request, one stored copy; this also keeps front() below from reading an empty list.
    ASSERT_EQ(writers.size(), 1u);
    EXPECT_NE(writers.front(), std::this_thread::get_id());
}

// Names are tried in order: the plain one, then -2, -3 and so on. The first two are taken by files
// and the third by a link, so the copy must end up at -4 with everything before it unchanged.
TEST(SnapshotCopyTest, takenNamesAndPlantedLinksAreLeftAlone) {
    const std::string folder = platform_test::freshTestFolder();
    ASSERT_TRUE(engine::writeFileAtomically(folder + "/IMAGE.png", std::string("new picture")));
    const std::string pictures = folder + "/pictures";
    std::filesystem::create_directories(pictures);
    // A fixed time lets the test work out the names beforehand and occupy them.
    const std::time_t when = 1700000000;
    // Keeps the name without its extension: 12 characters of prefix with its dash, 8 of date, a
    // dash and 6 of time make 27.
    const std::string stem = pictures + "/" + platform::snapshotCopyName(when).substr(0, 27);
    ASSERT_TRUE(engine::writeFileAtomically(stem + ".png", std::string("first")));
    ASSERT_TRUE(engine::writeFileAtomically(stem + "-2.png", std::string("second")));
    // A link under the next name must not carry the copy somewhere else.
    std::filesystem::create_symlink(folder + "/elsewhere.png", stem + "-3.png");

    std::string error;
    // The link points to a file that doesn't exist, so a check that follows links would take -3
    // for a free name and write through it.
    const auto copy = platform::storeSnapshotCopy(folder + "/IMAGE.png", pictures, when, error);
    ASSERT_TRUE(copy) << error;
    EXPECT_EQ(*copy, stem + "-4.png");
    std::string bytes;
    ASSERT_TRUE(engine::readWholeFile(*copy, bytes));
    EXPECT_EQ(bytes, "new picture");
    ASSERT_TRUE(engine::readWholeFile(stem + ".png", bytes));
    EXPECT_EQ(bytes, "first");
    ASSERT_TRUE(engine::readWholeFile(stem + "-2.png", bytes));
    EXPECT_EQ(bytes, "second");
    // The link is still a link, and its target was not created, so nothing was written through it.
    EXPECT_TRUE(std::filesystem::is_symlink(stem + "-3.png"));
    EXPECT_FALSE(std::filesystem::exists(folder + "/elsewhere.png"));
}

/// Sets an environment variable for one scope, then puts the old value back.
class ScopedVariable {
public:
    ScopedVariable(const char* name, const char* value) : name_(name) {
        // The value is copied at once, because the pointer from getenv may no longer hold after
        // the variable is changed.
        if (const char* old = std::getenv(name)) old_ = old;
        // A null value removes the variable for the scope, which is not the same as setting it to
        // an empty text.
        value ? setenv(name, value, 1) : unsetenv(name);
    }
    // An empty old_ means the variable was not set before, so it is removed again and not left
    // behind as an empty one.
    ~ScopedVariable() { old_ ? setenv(name_, old_->c_str(), 1) : unsetenv(name_); }

private:
    // Only the pointer is kept, so the name must outlive the object; string literals do.
    const char* name_;
    std::optional<std::string> old_;
};

// Checks the order of choice: the environment variable wins, then the line in user-dirs.dirs, then
// Pictures in the home folder, which also serves when the line gives the home folder itself or a
// relative path.
TEST(PicturesFolderTest, followsTheDesktopsChoiceOfFolder) {
    const std::string home = platform_test::freshTestFolder();
    const ScopedVariable homeVariable("HOME", home.c_str());
    // With this unset the settings are looked for in .config under the home folder, where the test
    // writes them.
    const ScopedVariable config("XDG_CONFIG_HOME", nullptr);
    const struct {
        const char* userDirsLine;  // null: no user-dirs.dirs at all
        std::string expected;
    } cases[] = {
        {nullptr, home + "/Pictures"},
        {"XDG_PICTURES_DIR=\"$HOME/Bilder\"", home + "/Bilder"},
        {"XDG_PICTURES_DIR=\"/srv/photos\"", "/srv/photos"},
        {"XDG_PICTURES_DIR=\"$HOME/\"", home + "/Pictures"},  // switched off: not the home folder itself
        {"XDG_PICTURES_DIR=\"relative\"", home + "/Pictures"},
    };
    for (const auto& c : cases) {
        // Removes the previous case's file, so the case without one really finds none.
        std::filesystem::remove_all(home + "/.config");
        if (c.userDirsLine) {
            std::filesystem::create_directories(home + "/.config");
            // The comment and the desktop line come first, so the reader has to pick out the
            // pictures line from among others.
            ASSERT_TRUE(engine::writeFileAtomically(home + "/.config/user-dirs.dirs",
                                                    "# written by xdg-user-dirs-update\nXDG_DESKTOP_DIR=\"$HOME/Desktop\"\n" +
                                                        std::string(c.userDirsLine) + "\n"));
        }
        {
            // Lives only in this inner block: the file decides here, and the variable is set again
            // for the check after it.
            const ScopedVariable unset("XDG_PICTURES_DIR", nullptr);
            EXPECT_EQ(platform::picturesDirectory(), c.expected) << (c.userDirsLine ? c.userDirsLine : "no file");
        }
        // The same answer is expected in every case, whatever the file says.
        const ScopedVariable explicitFolder("XDG_PICTURES_DIR", "/explicit");
        EXPECT_EQ(platform::picturesDirectory(), "/explicit");
    }
}

TEST(DesktopHostTest, advertsShowNothingUnlessThePlaceholdersAreAskedFor) {
    using engine::HostOperation;
    using Banner = platform::DesktopHost::Banner;
    // The steps run in order on one host, so the banner carries over: the video advert in the
    // third row leaves the header showing, and the one after the hide leaves none.
    const struct {
        HostOperation operation;
        Banner withPlaceholders;
        bool advertWithPlaceholders;
    } steps[] = {
        {HostOperation::BannerShow_Footer, Banner::Footer, false},
        {HostOperation::BannerShow_Header, Banner::Header, false},
        {HostOperation::IntertialCall_Video, Banner::Header, true},
        {HostOperation::BannerHide, Banner::None, false},
        {HostOperation::IntertialCall_Video, Banner::None, true},
    };
    // The same steps run both ways; without placeholders each must leave no banner and no advert
    // request.
    for (const bool placeholders : {false, true}) {
        platform::DesktopHost host(false, placeholders);
        EXPECT_EQ(host.banner(), Banner::None);
        for (const auto& step : steps) {
            host.handle(step.operation);
            const char* name = engine::hostOperationName(step.operation);
            EXPECT_EQ(host.banner(), placeholders ? step.withPlaceholders : Banner::None) << name << " " << placeholders;
            EXPECT_EQ(host.takeAdvertRequest(), placeholders && step.advertWithPlaceholders) << name << " " << placeholders;
            // Asking clears the request, so one operation gives at most one advert, and the next
            // step starts with none waiting.
            EXPECT_FALSE(host.takeAdvertRequest()) << "taken once";
        }
    }
}

// Goes through the engine's own table of operations, so a row added there with one of these two
// actions is checked without a change here.
TEST(DesktopHostTest, shareButtonsOpenTheirFixedAddressesAndNothingWhenOff) {
    for (const engine::HostOperationRow& row : engine::kHostOperations) {
        if (row.action != engine::HostAction::OpenAddress && row.action != engine::HostAction::ShareSnapshot) continue;
        // A new capture for each row, so the count of one covers that row's line alone.
        engine::LogCapture capture;
        platform::DesktopHost(false).handle(row.operation);
        // The line is put together from the row's own name and address, which ties what the host
        // would open to the table.
        EXPECT_EQ(capture.count(std::string(row.name) + ": would open " + row.address + " (opening is off)"), 1u)
            << row.name;
    }
}

}  // namespace
