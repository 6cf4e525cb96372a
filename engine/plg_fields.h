#pragma once
// The fields of PLG lines, read the way the format asks for them but with
// conversions that are defined for every input (no overflow, no reads past
// the text). Used by the loader only.

#include <cstdint>

// Reads a decimal integer after optional white space, as "%d" would, and
// moves text past it. Out-of-range values saturate. False when there is no
// number, text then unchanged.
bool scan_integer(const char*& text, long& value);
// Reads a floating-point number after optional white space, as "%f" would.
bool scan_float(const char*& text, float& value);
// Skips white space and one word, as "%s" would without storing it. False
// when there is no word.
bool skip_word(const char*& text);

// The next token of a polygon line: tokens are separated by one or more
// spaces (a tab is part of a token). Writes the token, cut to size - 1
// characters, to token and moves text past it. False when none is left.
bool next_token(const char*& text, char* token, int size);

// The leading decimal integer of a token: blanks and tabs skipped, an
// optional sign, digits up to the first non-digit; no digits give 0.
// Saturates instead of overflowing.
long decimal_value(const char* token);
// A colour descriptor: hexadecimal after a "0x" or "0X" prefix, else
// decimal; its low 16 bits. A prefix with no hexadecimal digits gives 0.
uint16_t decode_color_descriptor(const char* token);
