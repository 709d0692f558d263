/*
 * Defines the shell's one global state object, value-initialised, so MenuRunning starts at 0.
 */
#include "shell/shell_data.h"

ShellData shell_ds{};
