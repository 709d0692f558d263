/*
 * Defines the globals shared between the subsystems, zero at start.
 */
#include "shared/shared_data.h"

SharedData shared_ds{};
