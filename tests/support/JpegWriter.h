#pragma once

#include <vector>

namespace kite_test {

// A baseline JPEG made in memory by libjpeg from tightly packed 8-bit rows, top row first:
// one channel is grey, three are RGB. For the pictures of tests and benchmarks, which are well
// formed: a library error is a broken caller, and stops the process with libjpeg's message.
std::vector<unsigned char> writeJpegFile(const unsigned char* pixels, int width, int height,
                                         int channels, int quality);

}  // namespace kite_test
