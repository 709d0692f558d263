// Row decoding: the eight slots of the row at OrderIndex and RowOffset become channel state
// and voice commands.
#pragma once

void DecodeRow();
