// The sounds: committed MP3 files (made by sounds/make_sounds.py) copied into the assets folder.
#include "game/common/shared_audio.h"
#include "tools/artgen/art_table.h"

namespace artgen {

void addSounds(ArtTable& table) {
    for (const char* name : {game::kBackgroundMusic, game::kClickSound, "Mask.mp3", "Water_1.mp3", "HairDryer.mp3"}) {
        table.copy(name, name);
    }
}

}  // namespace artgen
