// Saving the settings: a flush that fails tells the player once, however many fail after it, and
// again only after one has worked; the store keeps its values either way.
#include "game/common/settings_save.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "engine/services/message_box.h"
#include "engine/services/services.h"
#include "engine/services/settings_store.h"
#include "tests/support/clean_engine.h"

namespace {

struct SaveCase {
    const char* name;
    std::string flushes;  ///< one letter per flush: 'f' the file cannot be written, 's' it can
    int told;             ///< messages shown at the end
};

void PrintTo(const SaveCase& c, std::ostream* os) { *os << c.name; }

class SaveSettings : public testsupport::CleanEngineTest, public testing::WithParamInterface<SaveCase> {};

TEST_P(SaveSettings, TellsThePlayerOncePerRunOfFailures) {
    const SaveCase& c = GetParam();
    engine::SettingsStore& store = engine::settings();
    const std::filesystem::path file = store.filePath();
    bool value = false;
    for (const char flush : c.flushes) {
        // A folder standing where the file goes makes every write fail, for root too.
        std::filesystem::remove_all(file);
        if (flush == 'f') std::filesystem::create_directories(file);
        value = !value;
        store.setBool("SoundOn", value);
        EXPECT_EQ(game::saveSettings(), flush == 's');
        EXPECT_EQ(store.getBool("SoundOn"), value) << "the choice stays for this run";
    }
    const auto& shown = engine::recordingMessageBox()->shown();
    EXPECT_EQ(shown.size(), static_cast<std::size_t>(c.told));
    for (const auto& [title, text] : shown) {
        EXPECT_EQ(title, game::kSettingsNotSavedTitle);
        EXPECT_EQ(text, game::kSettingsNotSavedText);
    }
}

INSTANTIATE_TEST_SUITE_P(Flushes, SaveSettings,
                         testing::Values(SaveCase{"saved", "ss", 0}, SaveCase{"oneFailure", "f", 1},
                                         SaveCase{"failuresInARow", "fff", 1}, SaveCase{"savedThenFailed", "ssf", 1},
                                         SaveCase{"failedSavedFailed", "fsf", 2},
                                         SaveCase{"failedTwiceSavedFailedTwice", "ffsff", 2}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
