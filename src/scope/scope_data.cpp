/*
 * Defines the zero-initialised globals that the backdrop loader and the oscilloscope share.
 */
#include "scope/scope_data.h"

ScopeData scope_ds{};
