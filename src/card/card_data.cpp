/*
 * Defines the card driver's shared globals, zero until start-up code fills them.
 */
#include "card/card_data.h"

CardData card_ds{};
