// Atomic writes: the target holds the old or the new bytes, never a mix, and no temporary file
// stays behind after a success or a failure.
#include "engine/base/atomic_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <future>
#include <tuple>

#include "test_support.h"

namespace {

using servicetest::ScratchDirectory;

// Gives each test its own scratch directory, so a listing of its entries shows exactly what that
// test and the code under test left there.
class AtomicFileTest : public servicetest::CleanEngineTest {
protected:
    ScratchDirectory dir;
};

TEST_F(AtomicFileTest, WritesNewFileAndReplacesOldOne) {
    const std::string path = dir.file("data.bin");
    std::string error;
    ASSERT_TRUE(engine::writeFileAtomically(path, std::string_view("first"), &error)) << error;
    EXPECT_EQ(servicetest::readFile(path), "first");

    // Zero bytes at the front, and at the end, would be lost by code that treats the data as a C
    // string.
    const std::vector<uint8_t> bytes = {0, 1, 2, 0xFF, 0};
    ASSERT_TRUE(engine::writeFileAtomically(path, bytes, &error)) << error;
    EXPECT_EQ(servicetest::readBytes(path), bytes);
    EXPECT_EQ(dir.entries(), std::vector<std::string>{"data.bin"});  // no temporary left over

    std::string back;
    ASSERT_TRUE(engine::readWholeFile(path, back));
    // The explicit length is needed: built from the literal alone, the string would stop at the
    // leading zero and be empty.
    EXPECT_EQ(back, std::string("\0\1\2\xFF\0", 5));
}

TEST_F(AtomicFileTest, NewFileIsReadableByOthers) {
    // The umask belongs to the whole process and decides the mode of new files, so it is fixed for
    // the expected value: 0666 without 022 is 0644. A temporary file left at the customary 0600
    // would fail the check.
    const mode_t old = ::umask(022);
    const std::string path = dir.file("shared.png");
    ASSERT_TRUE(engine::writeFileAtomically(path, std::string_view("x")));
    ::umask(old);
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0644u);
}

TEST_F(AtomicFileTest, FailsWhenTheParentIsARegularFile) {
    servicetest::writeFile(dir.file("plain"), "not a directory");
    std::string error;
    // A path component that is a regular file makes it impossible to create anything below it, so
    // this must end in an error with the file untouched.
    EXPECT_FALSE(engine::writeFileAtomically(dir.file("plain/data.bin"), std::string_view("x"), &error));
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(servicetest::readFile(dir.file("plain")), "not a directory");
    EXPECT_EQ(dir.entries(), std::vector<std::string>{"plain"});
}

TEST_F(AtomicFileTest, NeverReplacesWhatIsNotARegularFile) {
    // A rename would put a plain file in place of each of these (run as root, even of a device).
    struct Case {
        const char* name;
        // Puts the object under test at "target" in the given folder. The lambdas capture nothing,
        // which lets them convert to this plain function pointer.
        void (*make)(const std::string& folder);
        // For the link this is the pipe behind it, because the pipe is what a write through the
        // link would hit.
        const char* target;  // what stays as it was
    };
    const Case cases[] = {
        {"directory",
         [](const std::string& f) {
             std::filesystem::create_directory(f + "/target");
             servicetest::writeFile(f + "/target/inside", "kept");
         },
         "target"},
        {"named pipe", [](const std::string& f) { ::mkfifo((f + "/target").c_str(), 0600); }, "target"},
        {"link to a named pipe",
         [](const std::string& f) {
             ::mkfifo((f + "/pipe").c_str(), 0600);
             // A relative link is resolved from the folder it lies in, so this means the pipe
             // beside it.
             std::filesystem::create_symlink("pipe", f + "/target");
         },
         "pipe"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new folder for each case, since all of them use the name "target".
        ScratchDirectory folder;
        c.make(folder.path());
        struct stat before {};
        // lstat does not follow links, and unlike opening the pipe it cannot block.
        ASSERT_EQ(::lstat(folder.file(c.target).c_str(), &before), 0);
        const auto entries = folder.entries();
        std::string error;
        EXPECT_FALSE(engine::writeFileAtomically(folder.file("target"), std::string_view("new"), &error));
        EXPECT_NE(error.find("is not a regular file"), std::string::npos) << error;
        struct stat after {};
        ASSERT_EQ(::lstat(folder.file(c.target).c_str(), &after), 0);
        EXPECT_EQ(after.st_mode, before.st_mode);
        // A file renamed into place would bring its own inode number, so an equal number shows the
        // same object is still there.
        EXPECT_EQ(after.st_ino, before.st_ino);
        EXPECT_EQ(folder.entries(), entries);  // no temporary left either
    }
}

TEST_F(AtomicFileTest, WritesThroughSymbolicLinksToTheirTarget) {
    std::filesystem::create_directory(dir.file("real"));
    servicetest::writeFile(dir.file("real/settings.txt"), "old");
    // Resolved against the link's own folder and not the working directory. The next link adds an
    // absolute path and a second hop, so the whole chain has to be followed.
    std::filesystem::create_symlink("real/settings.txt", dir.file("relative"));
    std::filesystem::create_symlink(dir.file("relative"), dir.file("absolute_to_link"));
    // The folder exists but new.txt does not, so the link points at nothing until the write below.
    std::filesystem::create_symlink("real/new.txt", dir.file("dangling"));
    for (const char* link : {"relative", "absolute_to_link"}) {
        SCOPED_TRACE(link);
        std::string error;
        // The link's own name is the content, so each pass writes something different and the
        // second cannot succeed on what the first one left.
        ASSERT_TRUE(engine::writeFileAtomically(dir.file(link), std::string_view(link), &error)) << error;
        EXPECT_TRUE(std::filesystem::is_symlink(dir.file(link)));
        EXPECT_EQ(servicetest::readFile(dir.file("real/settings.txt")), link);
    }
    // A link to a file not made yet makes that file.
    ASSERT_TRUE(engine::writeFileAtomically(dir.file("dangling"), std::string_view("made")));
    // The link must still be a link: renaming onto its path would have replaced it with a regular
    // file and left real/new.txt unmade.
    EXPECT_TRUE(std::filesystem::is_symlink(dir.file("dangling")));
    EXPECT_EQ(servicetest::readFile(dir.file("real/new.txt")), "made");
    EXPECT_EQ(dir.entries(), (std::vector<std::string>{"absolute_to_link", "dangling", "real", "relative"}));

    // The two links point at each other, so following them never reaches a file. The write has to
    // give up with an error and not go round for ever.
    std::filesystem::create_symlink("loop_b", dir.file("loop_a"));
    std::filesystem::create_symlink("loop_a", dir.file("loop_b"));
    std::string error;
    EXPECT_FALSE(engine::writeFileAtomically(dir.file("loop_a"), std::string_view("x"), &error));
    EXPECT_FALSE(error.empty());
}

TEST_F(AtomicFileTest, AReplacedFileKeepsItsMode) {
    // In the 0444 case an ordinary user could not open the old file for writing; replacing it by
    // rename needs write permission on the folder only.
    for (const mode_t mode : {0600, 0640, 0444}) {
        SCOPED_TRACE(mode);
        const std::string path = dir.file("private");
        servicetest::writeFile(path, "old");
        ASSERT_EQ(::chmod(path.c_str(), mode), 0);
        ASSERT_TRUE(engine::writeFileAtomically(path, std::string_view("new")));
        struct stat st {};
        ASSERT_EQ(::stat(path.c_str(), &st), 0);
        // The wider mask also covers the set-user-ID, set-group-ID and sticky bits, so one of
        // those appearing would be noticed.
        EXPECT_EQ(st.st_mode & 07777, mode);
        EXPECT_EQ(servicetest::readFile(path), "new");
        // Lets the next mode start from a newly made file.
        std::filesystem::remove(path);
    }
}

TEST_F(AtomicFileTest, ReadWholeFileRefusesMissingFilesAndDirectories) {
    // The failing reads must leave this text alone, so a caller keeps its previous value when a
    // read fails.
    std::string out = "unchanged";
    std::string error;
    EXPECT_FALSE(engine::readWholeFile(dir.file("missing"), out, &error));
    EXPECT_NE(error.find("cannot open file: No such file"), std::string::npos) << error;
    // POSIX lets a directory be opened for reading, so a successful open is not enough and the
    // file type has to be checked.
    EXPECT_FALSE(engine::readWholeFile(dir.path(), out, &error));
    EXPECT_EQ(error, "not a regular file");
    EXPECT_EQ(out, "unchanged");

    servicetest::writeFile(dir.file("empty"), "");
    // An empty file is a success that clears the output; only the return value tells it from a
    // failure.
    EXPECT_TRUE(engine::readWholeFile(dir.file("empty"), out));
    EXPECT_EQ(out, "");
}

TEST_F(AtomicFileTest, ReadWholeFileRefusesFilesOverItsLimitBeforeReadingThem) {
    struct Case {
        const char* name;
        long long size;
        // The limit is inclusive: 1000 bytes pass a limit of 1000 and 1001 do not, and a limit of
        // 0 still admits an empty file.
        std::size_t limit;
        bool readable;
    };
    const Case cases[] = {
        {"exactly at the limit", 1000, 1000, true},
        {"one byte over", 1001, 1000, false},
        {"empty with a zero limit", 0, 0, true},
        {"sparse 100 GB", servicetest::kHugeFileSize, 1 << 20, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir.file("data.bin");
        // Above 1 MiB (1 << 20) the file is made sparse: it reports its full size without the test
        // building that much data in memory or on disk.
        if (c.size > (1 << 20))
            servicetest::writeSparseFile(path, c.size);
        else
            servicetest::writeFile(path, std::string(static_cast<std::size_t>(c.size), 'x'));
        std::string out = "unchanged";
        std::string error;
        bool ok = false;
        // Sizing the buffer before checking the limit could throw here for the huge file. Catching
        // it reports a failure under this case's name and lets the loop go on.
        try {
            ok = engine::readWholeFile(path, out, &error, c.limit);
        } catch (const std::bad_alloc&) {
            ADD_FAILURE() << "ran out of memory";
        }
        EXPECT_EQ(ok, c.readable) << error;
        if (c.readable) {
            EXPECT_EQ(out.size(), static_cast<std::size_t>(c.size));
        } else {
            EXPECT_EQ(out, "unchanged");
            // The message carries the limit and not the file's size, such as "file is larger than
            // the 1000 bytes allowed".
            EXPECT_EQ(error, "file is larger than the " + std::to_string(c.limit) + " bytes allowed");
        }
    }
}

// A plain blocking open of a pipe for reading waits until some process opens it for writing, and
// none does here.
TEST_F(AtomicFileTest, ReadWholeFileRefusesANamedPipeWithoutWaitingForAWriter) {
    const std::string fifo = dir.file("settings.txt");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // std::launch::async forces a separate thread; a deferred task would only run inside get(),
    // where the time limit below could not watch it. The results are locals returned as a tuple,
    // so the threads share nothing but the path.
    auto reading = std::async(std::launch::async, [&] {
        std::string out = "unchanged";
        std::string error;
        const bool ok = engine::readWholeFile(fifo, out, &error);
        return std::make_tuple(ok, out, error);
    });
    // A watchdog only: the read answers at once, or it waits for a writer that never comes.
    if (reading.wait_for(std::chrono::seconds(10)) != std::future_status::ready) {
        ADD_FAILURE() << "readWholeFile waits for a writer of the pipe";
        // Opening the write end releases a reader stuck in open, and closing it gives that reader
        // end of file, so get() below can return. O_NONBLOCK keeps this open from waiting in turn:
        // with no reader it fails at once.
        const int release = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
        if (release >= 0) ::close(release);
    }
    const auto [ok, out, error] = reading.get();
    EXPECT_FALSE(ok);
    EXPECT_EQ(error, "not a regular file");
    EXPECT_EQ(out, "unchanged");
}

}  // namespace
