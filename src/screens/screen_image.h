// The built-in full screens and ShowScreen, which draws one of them on text page 1.
//
// An image of exactly 4000 bytes is raw (the 2000 cells as in text memory); any other size is
// crunched (crunched_image.h). Every crunched image covers all 2000 cells, so a screen change
// needs no clearing first.
#pragma once

#include <cstdint>

inline constexpr uint8_t kScreenImageCount = 19;
inline constexpr uint16_t kRawImageBytes = 4000;

// The screens of the table, by index: the intro, the main screen, the sample information, then
// the info pages 1..16.
inline constexpr uint8_t kIntroScreen = 0;
inline constexpr uint8_t kMainScreen = 1;
inline constexpr uint8_t kSampleInfoScreen = 2;
inline constexpr uint8_t kFirstInfoPage = 3;
inline constexpr uint8_t kLastInfoPage = kScreenImageCount - 1;

struct ScreenImageTable {
  const uint8_t* pointer[kScreenImageCount];
  uint16_t size[kScreenImageCount];
};

// Compiled at build time from src/screens/images/.
extern const ScreenImageTable ScreenImage;

// Draws ScreenImage entry index (0..18; any other index draws nothing).
void ShowScreen(uint8_t index);
