// The main menu: the bar of six items (screens/menu_bar.h) and the page keys.
#pragma once

#include "screens/menu_bar.h"

// Runs until EXIT.
void MainMenu();
