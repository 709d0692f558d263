#include "card/card_ports.h"

#include "shell/data_segment.h"

void FillGusPorts(uint16_t base) {
  GusPortSet& p = ds.GusPorts;
  p.BasePort = base;
  p.IrqStatusPort = base + 0x006;
  p.TimerControlPort = base + 0x008;
  p.TimerDataPort = base + 0x009;
  p.IrqDmaControlPort = base + 0x00B;
  p.VoiceSelectPort = base + 0x102;
  p.RegisterSelectPort = base + 0x103;
  p.DataLowPort = base + 0x104;
  p.DataHighPort = base + 0x105;
  p.DramDataPort = base + 0x107;
}
