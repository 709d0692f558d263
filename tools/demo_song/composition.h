// The demo song: "Lantern Grid", composed for the player's bundled demo.
#pragma once

#include "demo_song/module_writer.h"

namespace demo_song {

Module ComposeDemoSong();

}  // namespace demo_song
