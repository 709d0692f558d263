// The scope's backdrop: a 320 x 200 BMP of 256 colours, read from BackdropPath into the mode-13h
// screen and the VGA colour registers each time the scope opens.
#pragma once

// With the screen in mode 13h and DisplayMode 0: shows the picture with its own colours and
// makes its brightest colour the ScopeColour. A missing file or a header that does not fit
// leaves screen, colours and ScopeColour as they are.
void LoadBackdrop();
