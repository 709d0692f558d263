// The file selector: a window of 17 lines over the main screen listing the current directory's
// subdirectories and 669 files; Enter changes directory or loads and starts a song.
#pragma once

void FileSelector();
void OpenFileList();
void BuildFileList();
void DrawFileList();
