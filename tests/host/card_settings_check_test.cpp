#include "host/menus/card_settings_check.h"

#include <gtest/gtest.h>

namespace host {
namespace {

TEST(CardSettingsCheck, TheSettingsThePlayerReadsAndWhetherTheCardCanInterrupt) {
  struct Case {
    const char* ultrasnd;
    uint16_t port;
    uint8_t irq;
    bool missing_line;
  };
  const Case cases[] = {
      {"220,1,1,11,7", 0x220, 11, false},
      {"240,3,3,7,7", 0x240, 7, false},
      {"220,1,1,2,7", 0x220, 2, false},  // IRQ 2: the card's line that an AT routes to 9
      {"220,1,1,9,7", 0x220, 9, true},
      {"220,1,1,10,7", 0x220, 10, true},
      {"220,1,1,300,7", 0x220, 44, true},      // 300 modulo 256
      {"220,1,1,267,7", 0x220, 11, false},     // 267 modulo 256: the player takes IRQ 11
      {"220,1,1,1a1,7", 0x220, 11, false},     // digits only
      {"220,1,1,11", 0x220, 0, true},          // no fifth field: the IRQ field is empty
      {"220", 0x000, 0, true},                 // no comma: the port field is empty too
      {"220,1,1,      11,7", 0x220, 0, true},  // the field ends beyond the first 16 characters
  };
  for (const Case& c : cases) {
    const std::optional<UltrasndSettings> settings = PlayerCardSettings(std::string(c.ultrasnd));
    ASSERT_TRUE(settings) << c.ultrasnd;
    EXPECT_EQ(settings->base_port, c.port) << c.ultrasnd;
    EXPECT_EQ(settings->card_irq, c.irq) << c.ultrasnd;
    EXPECT_EQ(MissingInterruptLine(settings).has_value(), c.missing_line) << c.ultrasnd;
  }
  EXPECT_EQ(MissingInterruptLine(PlayerCardSettings(std::string("220,1,1,9,7"))),
            "the card's IRQ 9 has no interrupt line");
  EXPECT_FALSE(PlayerCardSettings(std::nullopt));
  EXPECT_FALSE(PlayerCardSettings(std::string()));
  EXPECT_FALSE(MissingInterruptLine(std::nullopt));
  EXPECT_EQ(UsableIrqs(" or "), "2, 3, 5, 7, 11, 12 or 15");
}

TEST(CardSettingsCheck, ACardMissingWhereUltrasndSaysIsNamedWithWhatToDo) {
  const auto at_240 = PlayerCardSettings(std::string("240,1,1,11,7"));
  EXPECT_FALSE(MissingCard(at_240, 0x240));
  EXPECT_FALSE(MissingCard(std::nullopt, 0x220));  // the player says so itself
  EXPECT_EQ(MissingCard(at_240, 0x220),
            "no card answers at port 240h, where ULTRASND says the card is: the machine's card "
            "is at 220h (set ULTRASND to 220,1,1,11,7, or give --card-port 240)");
  EXPECT_EQ(MissingCard(at_240, std::nullopt),
            "no card answers at port 240h, where ULTRASND says the card is: the machine has "
            "none (--no-card)");
}

}  // namespace
}  // namespace host
