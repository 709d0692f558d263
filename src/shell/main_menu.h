// The main menu: the bar of six items on row 1 of the main screen and the page keys.
#pragma once

// Paints the bar's attributes from MenuItem and AntiClick.
void DrawMenuBar();
// Runs until EXIT.
void MainMenu();
