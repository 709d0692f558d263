// HexDigits: a byte b is shown as HexDigits[b / 16] followed by HexDigits[b % 16].
#pragma once

inline constexpr char HexDigits[] = "0123456789ABCDEF";
