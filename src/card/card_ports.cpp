/*
 * Derives the card's port addresses from its base port and stores them in card_ds, where the
 * register access functions look them up, so this must run before any of them; base 220h, for
 * example, puts VoiceSelectPort at 322h.
 */
#include "card/card_ports.h"

#include "card/card_data.h"
#include "hardware/gf1_chip.h"

void FillGusPorts(uint16_t base) {
  namespace port = gf1_chip::port;
  GusPortSet& p = card_ds.GusPorts;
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
