#include "host/card_irq.h"

#include <gtest/gtest.h>

namespace host {
namespace {

TEST(CardIrqTest, TheLineThePlayerReadsAndWhetherTheCardCanDriveIt) {
  struct Case {
    const char* ultrasnd;
    uint8_t irq;
    bool fault;
  };
  const Case cases[] = {
      {"220,1,1,11,7", 11, false},
      {"240,3,3,7,7", 7, false},
      {"220,1,1,2,7", 2, false},  // IRQ 2: the card's line that an AT routes to 9
      {"220,1,1,9,7", 9, true},
      {"220,1,1,10,7", 10, true},
      {"220,1,1,300,7", 44, true},   // 300 modulo 256
      {"220,1,1,1a1,7", 11, false},  // digits only
      {"220,1,1,11", 0, true},       // no fifth field: the IRQ field is empty
      {"220", 0, true},
      {"220,1,1,      11,7", 0, true},  // the field ends beyond the first 16 characters
  };
  for (const Case& c : cases) {
    EXPECT_EQ(PlayerCardIrq(c.ultrasnd), c.irq) << c.ultrasnd;
    EXPECT_EQ(CardIrqFault(std::string(c.ultrasnd)).has_value(), c.fault) << c.ultrasnd;
  }
  EXPECT_EQ(CardIrqFault(std::string("220,1,1,9,7")), "the card's IRQ 9 has no interrupt line");
  EXPECT_FALSE(CardIrqFault(std::nullopt));
  EXPECT_FALSE(CardIrqFault(std::string()));
}

}  // namespace
}  // namespace host
