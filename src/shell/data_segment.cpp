#include "shell/data_segment.h"

DataSegment ds{};

void ResetDataSegment() {
  ds = DataSegment{};
}
