// Saving the settings and telling the player of a failure, once per run of failed flushes.
#include "game/common/settings_save.h"

#include "engine/services/message_box.h"
#include "engine/services/services.h"
#include "engine/services/settings_store.h"

namespace game {

bool saveSettings() {
    engine::SettingsStore& store = engine::settings();
    // The store remembers whether its previous flush failed: the player has then been told.
    const bool alreadyTold = store.lastFlushFailed();
    if (store.flush()) return true;
    if (!alreadyTold) engine::messageBox().show(kSettingsNotSavedTitle, kSettingsNotSavedText);
    return false;
}

}  // namespace game
