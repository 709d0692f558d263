/*
 * Builds the text and its CR LF in one buffer and sends them with a single DOS write.
 */
#include "shell/messages.h"

#include <cstring>

#include "platform/pc.h"

void WriteLine(const char* text) {
  WriteLine(text, static_cast<uint16_t>(std::strlen(text)));
}

void WriteLine(const char* text, uint16_t length) {
  char line[160];
  // Leaves two bytes for CR LF, so text beyond 158 bytes is cut.
  if (length > sizeof line - 2) length = sizeof line - 2;
  std::memcpy(line, text, length);
  line[length] = '\r';
  line[length + 1] = '\n';
  dos::WriteStdout(line, static_cast<uint16_t>(length + 2));
}
