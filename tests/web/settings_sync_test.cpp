// Noticing the settings store's flushes: a changed, new or removed file is one change each, and a
// file unchanged since the last time is none, however often it is looked at.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>

#include "engine/base/paths.h"
#include "engine/services/services.h"
#include "engine/services/settings_store.h"
#include "platform/web/settings_sync.h"
#include "tests/support/clean_engine.h"

namespace {

class SettingsSyncTest : public testsupport::CleanEngineTest {
protected:
    std::string path() const { return engine::joinPath(engine::writableDirectory(), engine::SettingsStore::kFileName); }
};

TEST_F(SettingsSyncTest, EachFlushOfTheStoreIsOneChange) {
    engine::makeDirectories(engine::writableDirectory());
    platform::SettingsSync sync(path());
    EXPECT_FALSE(sync.takeChange());  // nothing yet

    engine::SettingsStore store(path());
    store.setBool("SoundOn", true);
    ASSERT_TRUE(store.flush());
    EXPECT_TRUE(sync.takeChange());
    EXPECT_FALSE(sync.takeChange());

    store.setBool("SoundOn", false);  // set but not flushed: nothing to persist yet
    EXPECT_FALSE(sync.takeChange());
    ASSERT_TRUE(store.flush());
    EXPECT_TRUE(sync.takeChange());

    ASSERT_TRUE(store.flush());  // the same values again: the same file
    EXPECT_FALSE(sync.takeChange());

    std::remove(path().c_str());
    EXPECT_TRUE(sync.takeChange());
}

TEST_F(SettingsSyncTest, AFileThereAtTheStartCountsAsPersisted) {
    engine::makeDirectories(engine::writableDirectory());
    std::ofstream(path()) << "glowparlour-settings 1\nSoundOn=true\n";
    platform::SettingsSync sync(path());
    EXPECT_FALSE(sync.takeChange());
    std::ofstream(path()) << "glowparlour-settings 1\nSoundOn=fals\n";  // same size, other bytes
    EXPECT_TRUE(sync.takeChange());
}

}  // namespace
