#pragma once

namespace kite {

// Decodes base64 text (RFC 4648 alphabet) into a buffer allocated with malloc and stored in
// *out, which the caller frees. Bytes outside the alphabet are skipped and "=" ends the text.
// Answers the decoded length; on an incomplete encoding answers 0 with *out null.
int base64Decode(const unsigned char* in, unsigned int inLength, unsigned char** out);

// Decodes into out, which must hold inLength / 4 * 3 + 2 bytes, and stores the bytes written
// in *outLength. Answers the number of errors; each one is reported on standard error.
int _base64Decode(const unsigned char* in, unsigned int inLength, unsigned char* out,
                  unsigned int* outLength);

}  // namespace kite
