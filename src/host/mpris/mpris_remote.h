// The player on the desktop's media controls: on the session D-Bus it owns
// org.mpris.MediaPlayer2.zunda (org.mpris.MediaPlayer2.zunda.instancePID when another player
// holds that) and serves /org/mpris/MediaPlayer2 with the MPRIS root and player interfaces:
// what plays (status, metadata, position, what can be done), PropertiesChanged and Seeked as
// they change, and the requests (play, pause, stop, next, previous, seek, set position, quit),
// which go to the player's controls.
#pragma once

#include <memory>

#include "host/controls/player_controls.h"

namespace host {

// Nothing (and nothing said) when there is no session bus or it refuses the name.
std::unique_ptr<PlayerRemote> OpenMprisRemote();

}  // namespace host
