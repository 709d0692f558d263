/*
 * Holds the zero-initialised playback state shared by loader, sequencer and row decoder.
 */
#include "playback/playback_data.h"

PlaybackData playback_ds{};
