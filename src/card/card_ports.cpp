#include "card/card_ports.h"

#include "hardware/gf1_chip.h"
#include "shell/data_segment.h"

void FillGusPorts(uint16_t base) {
  namespace port = gf1_chip::port;
  GusPortSet& p = ds.GusPorts;
  p.BasePort = base;
  p.IrqStatusPort = base + port::kIrqStatus;
  p.TimerControlPort = base + port::kTimerControl;
  p.TimerDataPort = base + port::kTimerData;
  p.IrqDmaControlPort = base + port::kIrqDmaControl;
  p.VoiceSelectPort = base + port::kVoiceSelect;
  p.RegisterSelectPort = base + port::kRegisterSelect;
  p.DataLowPort = base + port::kDataLow;
  p.DataHighPort = base + port::kDataHigh;
  p.DramDataPort = base + port::kDramData;
}
