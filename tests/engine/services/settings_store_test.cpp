// SettingsStore: values survive a flush and a reopen; a failed or interrupted flush never costs
// the last flushed values; a corrupt file reads as empty with one log line and is replaced.
#include "engine/services/settings_store.h"

#include <gtest/gtest.h>

#include "engine/base/log.h"
#include "test_support.h"
#include "tests/support/low_memory.h"

namespace {

using servicetest::ScratchDirectory;
using engine::SettingsStore;

// Checks the store of named on/off settings through whole cycles of writing, flushing and reading
// back from a path in a scratch directory. A store reads its file when it is constructed, changes
// live in memory until flush(), and a second store on the same path shows what really reached the
// disk. Log lines are picked out by this tag, with the capture begun just before the step under
// test, so that earlier lines cannot spoil the count.
constexpr const char* kTag = "SettingsStore";

class SettingsStoreTest : public servicetest::CleanEngineTest {
protected:
    std::string storePath() const { return dir.file(SettingsStore::kFileName); }
    void copyFixture(const std::string& name) {
        servicetest::writeFile(storePath(), servicetest::readFile(servicetest::fixturePath("settings/" + name)));
    }
    ScratchDirectory dir;
};

TEST_F(SettingsStoreTest, AbsentKeysReadTheDefault) {
    engine::LogCapture capture;
    SettingsStore store(storePath());  // no file yet: a first run, not an error
    EXPECT_FALSE(store.getBool("SoundOn"));
    EXPECT_TRUE(store.getBool("SoundOn", true));
    EXPECT_TRUE(store.values().empty());
    EXPECT_TRUE(capture.textsWithTag(kTag).empty());
}

TEST_F(SettingsStoreTest, RoundTripKeepsEveryKeyAndValue) {
    // The keys hold the very characters the file uses as structure, such as =, line break and
    // backslash, plus an empty key and outer spaces; each must come back exactly.
    const std::map<std::string, bool> values = {
        {"SoundOn", true}, {"isSoundFirst", false}, {"key with spaces", true},
        {"a=b", true},     {"line\nbreak", false},  {"back\\slash\\", true},
        {"\\=", false},    {"", true},              {" padded ", false}};
    {
        SettingsStore store(storePath());
        for (const auto& [key, value] : values) store.setBool(key, value);
        store.setBool("SoundOn", false);  // overwritten, then back
        store.setBool("SoundOn", true);
        ASSERT_TRUE(store.flush());
    }
    engine::LogCapture capture;
    SettingsStore reopened(storePath());
    EXPECT_EQ(reopened.values(), values);
    EXPECT_TRUE(capture.textsWithTag(kTag).empty());

    const std::string text = servicetest::readFile(storePath());
    EXPECT_EQ(text.substr(0, text.find('\n')), "glowparlour-settings 1");
    // The store is alone in the directory: the flush left no temporary behind.
    EXPECT_EQ(dir.entries(), std::vector<std::string>{SettingsStore::kFileName});
}

TEST_F(SettingsStoreTest, ReadsAFileOfAnEarlierRun) {
    copyFixture("good.txt");
    SettingsStore store(storePath());
    // After C++ escapes the last key reads an=odd, a line break, key and one backslash.
    const std::map<std::string, bool> expected = {
        {"SoundOn", true}, {"isSoundFirst", false}, {"key with spaces", true}, {"an=odd\nkey\\", true}};
    EXPECT_EQ(store.values(), expected);
}

// The name takes 250 bytes; with the usual limit of 255, a suffix such as .tmp-1-0-0 (10 bytes)
// already makes 260.
TEST_F(SettingsStoreTest, FailedFlushKeepsTheOldFile) {
    // A file name so long that the temporary beside it cannot be made: the flush fails before
    // anything touches the target. (Permissions cannot force a failure when running as root.)
    const std::string path = dir.file(std::string(250, 's'));
    servicetest::writeFile(path, servicetest::readFile(servicetest::fixturePath("settings/good.txt")));
    const std::string before = servicetest::readFile(path);

    SettingsStore store(path);
    store.setBool("SoundOn", false);
    store.setBool("extra", true);
    engine::LogCapture capture;
    EXPECT_FALSE(store.flush());
    EXPECT_EQ(capture.textsWithTag(kTag).size(), 1u);
    EXPECT_FALSE(store.getBool("SoundOn"));  // the running game keeps its choice

    EXPECT_EQ(servicetest::readFile(path), before);
    // One entry: the failed flush left no partial temporary.
    EXPECT_EQ(dir.entries().size(), 1u);
    SettingsStore reopened(path);
    EXPECT_TRUE(reopened.getBool("SoundOn"));
    EXPECT_FALSE(reopened.getBool("extra"));
}

TEST_F(SettingsStoreTest, NoMemoryForTheFlushFailsItKeepsTheOldFileAndTheGameGoesOn) {
    if (const char* why = testsupport::whyLowMemoryRunsAreUnavailable()) GTEST_SKIP() << why;
    const std::string path = storePath();
    // The lambda reports by its return value: empty for success, else the first step that went
    // wrong, which the final comparison prints.
    const std::string report = testsupport::runInChild([&]() -> std::string {
        SettingsStore store(path);
        // Keys enough for a file of some 8 MB, whose text cannot be built under the cap.
        for (int i = 0; i < 100000; ++i) store.setBool("key " + std::to_string(i) + std::string(70, 'k'), i % 2);
        store.setBool("SoundOn", true);
        if (!store.flush()) return "the first flush failed";
        const std::string before = servicetest::readFile(path);
        store.setBool("SoundOn", false);
        bool flushed = true;
        {
            engine::LogCapture capture;
            // 1 MiB, against a text of about 8.5 MB: a line such as key 99999 with its 70 k's, =
            // and true takes 85 bytes, times 100000.
            testsupport::AddressSpaceCap cap(1u << 20);
            if (!cap.active()) return "the cap could not be set";
            // Kept in a variable, so that the cap is lifted before a log search or a report string
            // needs memory.
            flushed = store.flush();
            cap.lift();
            if (capture.count("not enough memory") != 1) return "the failure was not logged once";
        }
        if (flushed) return "the flush under the cap reported success";
        if (servicetest::readFile(path) != before) return "the old file was not kept";
        if (store.getBool("SoundOn")) return "the running game lost its choice";
        // The same store flushes again with the cap gone, and a new one reads the false that the
        // failed flush could not write.
        if (!store.flush() || SettingsStore(path).getBool("SoundOn")) return "flushing did not go on";
        return "";
    });
    EXPECT_EQ(report, "");
}

TEST_F(SettingsStoreTest, FlushFailsWhenTheDirectoryIsAFile) {
    servicetest::writeFile(dir.file("plain"), "x");
    // A regular file stands where the path needs a directory, so neither the store nor a temporary
    // can be made there.
    SettingsStore store(dir.file("plain/settings.txt"));
    store.setBool("SoundOn", true);
    EXPECT_FALSE(store.flush());
    EXPECT_EQ(servicetest::readFile(dir.file("plain")), "x");
}

TEST_F(SettingsStoreTest, LeftoverTemporaryOfACrashedFlushIsHarmless) {
    {
        SettingsStore store(storePath());
        store.setBool("SoundOn", true);
        ASSERT_TRUE(store.flush());
    }
    // A flush that died half-way leaves its temporary with partial content beside the store.
    servicetest::writeFile(storePath() + ".tmp-99999-0-0", "glowparlour-settings 1\nSoundOn=fa");

    engine::LogCapture capture;
    SettingsStore store(storePath());
    // The true comes from the finished file; the cut-off SoundOn=fa in the temporary is not read.
    // The test does not ask whether the temporary is gone, since a process 99999 may exist.
    EXPECT_TRUE(store.getBool("SoundOn"));
    EXPECT_TRUE(capture.textsWithTag(kTag).empty());
    store.setBool("isSoundFirst", true);
    ASSERT_TRUE(store.flush());
    SettingsStore reopened(storePath());
    EXPECT_TRUE(reopened.getBool("SoundOn"));
    EXPECT_TRUE(reopened.getBool("isSoundFirst"));
}

TEST_F(SettingsStoreTest, FlushWritesThroughALinkAndKeepsTheFilesMode) {
    // The player keeps the real file elsewhere (a dotfiles folder) and links it in, private.
    std::filesystem::create_directory(dir.file("dotfiles"));
    const std::string real = dir.file("dotfiles/glowparlour-settings.txt");
    copyFixture("good.txt");
    std::filesystem::rename(storePath(), real);
    // Owner-only, unlike the mode a new file commonly gets, so a flush that forgot to carry the
    // mode over would show.
    ASSERT_EQ(::chmod(real.c_str(), 0600), 0);
    std::filesystem::create_symlink(real, storePath());

    SettingsStore store(storePath());
    EXPECT_TRUE(store.getBool("SoundOn"));
    store.setBool("SoundOn", false);
    ASSERT_TRUE(store.flush());

    // A rename onto the link's own path would have put a plain file here and left the real one
    // unchanged.
    EXPECT_TRUE(std::filesystem::is_symlink(storePath()));
    // Asks with a default of true, so a false can only come from the flushed file.
    EXPECT_FALSE(SettingsStore(real).getBool("SoundOn", true));
    struct stat st {};
    ASSERT_EQ(::stat(real.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST_F(SettingsStoreTest, TemporariesOfKilledFlushesAreRemovedAtStart) {
    {
        SettingsStore store(storePath());
        store.setBool("SoundOn", true);
        ASSERT_TRUE(store.flush());
    }
    // 2147483647 is beyond any process id, so its writer is surely gone; pid 1 and this test are alive.
    const std::string self = std::to_string(::getpid());
    const std::vector<std::string> stale = {"settings.txt.tmp-2147483647-0-0", "settings.txt.tmp-2147483647-12-3"};
    // Each name misses one condition: a writer still alive (1 and this process), numbers missing,
    // a process id that is no number, one number too many, another store's name, another suffix.
    const std::vector<std::string> kept = {"settings.txt.tmp-1-0-0",       "settings.txt.tmp-" + self + "-4-0",
                                           "settings.txt.tmp-2147483647",  "settings.txt.tmp-x-0-0",
                                           "settings.txt.tmp-2147483647-0-0-0", "other.txt.tmp-2147483647-0-0",
                                           "settings.txt.bak"};
    for (const auto& name : stale) servicetest::writeFile(dir.file(name), "glowparlour-settings 1\nSoundOn=fa");
    for (const auto& name : kept) servicetest::writeFile(dir.file(name), "x");

    // Construction alone does the clean-up; there is no flush in this part.
    SettingsStore store(storePath());
    EXPECT_TRUE(store.getBool("SoundOn"));
    std::vector<std::string> expected = kept;
    expected.push_back(SettingsStore::kFileName);
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(dir.entries(), expected);
}

class CorruptSettingsTest : public SettingsStoreTest, public testing::WithParamInterface<const char*> {
protected:
    /// A well-formed settings file of just over `bytes` bytes.
    static std::string validLinesOver(std::size_t bytes) {
        std::string text = "glowparlour-settings 1\n";
        // Stops at the first line that passes the limit. Each line is well formed, so size is the
        // only reason left to refuse the file.
        for (int i = 0; text.size() <= bytes; ++i) text += "key" + std::to_string(i) + "=true\n";
        return text;
    }
};

TEST_P(CorruptSettingsTest, ReadsAsEmptyWithOneLogLineAndIsReplacedAtFlush) {
    const std::string fixture = GetParam();
    // Names in angle brackets are built on the spot; the others are fixture files to copy.
    if (fixture == "<empty>")
        servicetest::writeFile(storePath(), "");
    else if (fixture == "<directory>")
        std::filesystem::create_directory(storePath());
    else if (fixture == "<sparse 100 GB>")
        servicetest::writeSparseFile(storePath(), servicetest::kHugeFileSize);
    else if (fixture == "<valid lines over the limit>")
        servicetest::writeFile(storePath(), validLinesOver(SettingsStore::kMaxFileBytes));
    else
        copyFixture(fixture);

    engine::LogCapture capture;
    SettingsStore store(storePath());
    EXPECT_TRUE(store.values().empty());
    EXPECT_FALSE(store.getBool("SoundOn"));
    const auto lines = capture.textsWithTag(kTag);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find(storePath()), std::string::npos) << lines[0];
    EXPECT_EQ(capture.lines()[0].level, engine::LogLevel::Warn);

    store.setBool("isSoundFirst", true);
    if (fixture == "<directory>") {
        EXPECT_FALSE(store.flush());  // a directory is never replaced
        return;
    }
    ASSERT_TRUE(store.flush());
    SettingsStore reopened(storePath());
    // Just the new key: nothing of the refused file is carried over, not even the valid lines of
    // the one over the limit.
    EXPECT_EQ(reopened.values(), (std::map<std::string, bool>{{"isSoundFirst", true}}));
}

INSTANTIATE_TEST_SUITE_P(Files, CorruptSettingsTest,
                         testing::Values("bad_header.txt", "bad_value.txt", "missing_equals.txt", "bad_escape.txt",
                                         "<empty>",
                                         "<directory>", "<sparse 100 GB>", "<valid lines over the limit>"));

}  // namespace
