/*
 * Defines the screens' shared globals, all zero until a screen sets them.
 */
#include "screens/screen_data.h"

ScreenData screen_ds{};
