#include "shell/card_settings.h"

#include <algorithm>
#include <cstring>

#include "card/card_data.h"
#include "platform/pc.h"
#include "screens/hex_digits.h"
#include "shared/shared_data.h"
#include "shell/messages.h"
#include "shell/shell_data.h"

namespace {

constexpr uint8_t kValueLimit = 16;

// The two settings lines begin with these, followed by the field as ULTRASND holds it.
constexpr char kPortLineLabel[] = "Port: ";
constexpr char kIrqLineLabel[] = "IRQ : ";

// A length-prefixed string of up to 16 characters.
struct Field {
  uint8_t text[kValueLimit + 1];
};

Field Slice(const uint8_t* s, int from, int to) {
  Field f{};
  f.text[0] = static_cast<uint8_t>(to - from);
  std::memcpy(f.text + 1, s + 1 + from, static_cast<size_t>(to - from));
  return f;
}

int FindComma(const uint8_t* s, int from) {
  for (int i = from; i < s[0]; ++i) {
    if (s[1 + i] == ',') return i;
  }
  return -1;
}

// The ULTRASND value, cut to 16 characters, as a length-prefixed string; length 0 when missing.
Field UltrasndValue() {
  const char* env = reinterpret_cast<const char*>(pc::Bytes(dos::EnvironmentBlock()));
  static constexpr char kName[] = "ULTRASND=";
  while (*env != '\0') {
    const size_t length = std::strlen(env);
    if (std::strncmp(env, kName, sizeof kName - 1) == 0) {
      const char* value = env + sizeof kName - 1;
      Field f{};
      const size_t n = std::min<size_t>(std::strlen(value), kValueLimit);
      f.text[0] = static_cast<uint8_t>(n);
      std::memcpy(f.text + 1, value, n);
      return f;
    }
    env += length + 1;
  }
  return Field{};
}

// A control character of the field (CR, LF, backspace...) is shown as a blank, so that the line
// stays one line whatever the variable holds.
void WriteFieldLine(const char* label, const uint8_t* field, const char* suffix) {
  char line[64];
  std::strcpy(line, label);
  const size_t label_length = std::strlen(label);
  for (int i = 0; i < field[0]; ++i) {
    const uint8_t c = field[1 + i];
    line[label_length + i] = static_cast<char>(c < ' ' ? ' ' : c);
  }
  std::strcpy(line + label_length + field[0], suffix);
  WriteLine(line);
}

void KeepStartDirectory() {
  char path[64];
  const uint8_t drive = dos::CurrentDrive();
  if (!dos::CurrentDirectory(0, path)) path[0] = '\0';
  shell_ds.StartDirectory[0] = static_cast<char>('A' + drive);
  shell_ds.StartDirectory[1] = ':';
  shell_ds.StartDirectory[2] = '\\';
  std::strncpy(shell_ds.StartDirectory + 3, path, sizeof shell_ds.StartDirectory - 4);
  shell_ds.StartDirectory[sizeof shell_ds.StartDirectory - 1] = '\0';
}

void FindBackdrop() {
  dos::FindRecord record{};
  dos::SetTransferArea(&record);
  const char* name = dos::FindFirst("*.BMP", dos::kAttrArchive) ? record.name : "";
  std::strcpy(shared_ds.BackdropPath, shell_ds.StartDirectory);
  if (std::strlen(shell_ds.StartDirectory) != 3) std::strcat(shared_ds.BackdropPath, "\\");
  std::strcat(shared_ds.BackdropPath, name);
  char line[40] = "BMP picy: \"";
  std::strcat(line, name);
  std::strcat(line, "\"");
  WriteLine(line);
}

// The first field (the base port) and the fourth (the interrupt line): the IRQ field ends at the
// comma after it, so a value with no fifth field has an empty one.
struct UltrasndFields {
  Field port;
  Field irq;
};

UltrasndFields SplitUltrasnd(const uint8_t* v) {
  const int comma = FindComma(v, 0);
  UltrasndFields fields{Slice(v, 0, comma < 0 ? 0 : comma), Field{}};
  int start = 0;
  for (int i = 0; i < 3; ++i) {
    const int c = FindComma(v, start);
    if (c >= 0) start = c + 1;
  }
  const int end = FindComma(v, start);
  if (end >= 0) fields.irq = Slice(v, start, end);
  return fields;
}

}  // namespace

uint16_t ParseHexPort(const uint8_t* field) {
  uint16_t value = 0;
  for (int k = 0; k < field[0] && k < 4; ++k) {
    uint8_t c = field[field[0] - k];
    if (c >= 'a' && c <= 'f') c = static_cast<uint8_t>(c - 'a' + 'A');
    const char* place = c != 0 ? std::strchr(HexDigits, c) : nullptr;
    const int digit = place != nullptr ? static_cast<int>(place - HexDigits) : 0;
    value = static_cast<uint16_t>(value | (digit << (4 * k)));
  }
  return value;
}

uint16_t ParseDecimalIrq(const uint8_t* field) {
  uint16_t value = 0;
  for (int i = 1; i <= field[0]; ++i) {
    const uint8_t c = field[i];
    if (c >= '0' && c <= '9') value = static_cast<uint16_t>(value * 10 + (c - '0'));
  }
  return value;
}

UltrasndSettings ParseUltrasnd(const uint8_t* value) {
  const UltrasndFields fields = SplitUltrasnd(value);
  return UltrasndSettings{ParseHexPort(fields.port.text),
                          static_cast<uint8_t>(ParseDecimalIrq(fields.irq.text))};
}

uint8_t ReadCardSettings() {
  const Field value = UltrasndValue();
  if (value.text[0] == 0) {
    WriteLine("Error: Your Environment settings are not there or incorrect. Please read");
    WriteLine("       \"Installation & Start Up\" in the user manual.");
    return 0;
  }
  KeepStartDirectory();

  const UltrasndFields fields = SplitUltrasnd(value.text);
  card_ds.GusPorts.BasePort = ParseHexPort(fields.port.text);
  WriteFieldLine(kPortLineLabel, fields.port.text, "h");
  shared_ds.CardIrq = static_cast<uint8_t>(ParseDecimalIrq(fields.irq.text));
  WriteFieldLine(kIrqLineLabel, fields.irq.text, "");

  FindBackdrop();
  return 1;
}
