// The pattern number of an order-list entry as the displays read it.
#pragma once

#include <cstdint>
#include <iterator>

#include "playback/pattern_limits.h"
#include "playback/playback_data.h"

// OrderList[index]; an index past the 128 entries reads as the end marker.
inline uint8_t OrderEntry(uint8_t index) {
  return index < std::size(playback_ds.ModuleHeader.OrderList)
             ? playback_ds.ModuleHeader.OrderList[index]
             : kOrderEnd;
}
