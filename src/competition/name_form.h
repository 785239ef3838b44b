// The comparison form of names: how the entry screens and everything that finds a participant
// by name compare two names.
#pragma once

namespace mv {

// The significant characters of a name or first name in a comparison.
inline constexpr int COMPARED_NAME_LENGTH = 13;

// Writes the comparison form of text (read up to length bytes, stopping at a zero byte) into
// out: blanks dropped, A-Z and Ä Ö Ü (code page 437) in lower case, a zero byte at the end.
// out holds at least length + 1 bytes.
void normalise_name(char* out, const char* text, int length);

}  // namespace mv
