#include "kite/platform/PVRTCDecoder.h"

#include <algorithm>
#include <vector>

#include "kite/platform/ByteOrder.h"

namespace kite {

namespace {

constexpr int kBlockHeight = 4;
constexpr int kMinBlocks = 2;
constexpr size_t kBlockBytes = 8;
// Modulation weights are eighths of the way from colour A to colour B.
constexpr int kFullWeight = 8;
constexpr int kWeights[4] = {0, 3, 5, 8};
constexpr int kPunchThroughWeights[4] = {0, 4, 4, 8};
constexpr int kPunchThroughIndex = 2;

struct Colour {
    int r, g, b, a;
};

// Widens a field of 3, 4 or 5 bits to 8 by repeating its bits.
int widen(uint32_t value, int bits) {
    int v = static_cast<int>(value) << (8 - bits);
    for (int filled = bits; filled < 8; filled += bits) {
        v |= v >> bits;
    }
    return v & 0xFF;
}

// Colour A sits in bits 1-15 of the colour word: opaque RGB 5:5:4, or ARGB 3:4:4:3 when bit 15
// is clear. Colour B sits in bits 16-31: RGB 5:5:5, or ARGB 3:4:4:4. Translucent alpha has
// three bits that stand for the top of four, so it never reaches full opacity.
Colour colourA(uint32_t word) {
    if (word & 0x8000u) {
        return {widen((word >> 10) & 0x1F, 5), widen((word >> 5) & 0x1F, 5),
                widen((word >> 1) & 0xF, 4), 255};
    }
    return {widen((word >> 8) & 0xF, 4), widen((word >> 4) & 0xF, 4), widen((word >> 1) & 0x7, 3),
            widen(((word >> 12) & 0x7) << 1, 4)};
}

Colour colourB(uint32_t word) {
    if (word & 0x80000000u) {
        return {widen((word >> 26) & 0x1F, 5), widen((word >> 21) & 0x1F, 5),
                widen((word >> 16) & 0x1F, 5), 255};
    }
    return {widen((word >> 24) & 0xF, 4), widen((word >> 20) & 0xF, 4),
            widen((word >> 16) & 0xF, 4), widen(((word >> 28) & 0x7) << 1, 4)};
}

// Blocks are stored in Morton order: y takes the even bits of the index and x the odd ones, as
// far as the shorter side goes; the longer side's remaining bits come on top.
size_t mortonIndex(uint32_t x, uint32_t y, uint32_t blocksAcross, uint32_t blocksDown) {
    const uint32_t shorter = std::min(blocksAcross, blocksDown);
    size_t index = 0;
    int shift = 0;
    for (uint32_t bit = 1; bit < shorter; bit <<= 1, shift += 2) {
        index |= size_t{(y & bit) != 0} << shift;
        index |= size_t{(x & bit) != 0} << (shift + 1);
    }
    const uint32_t rest = (blocksAcross > blocksDown ? x : y) / shorter;
    return index | (size_t{rest} << shift);
}

enum class Fill : uint8_t { Stored, Both, Horizontal, Vertical };

struct Modulation {
    uint8_t weight = 0;
    bool punchThrough = false;
    Fill fill = Fill::Stored;
};

// The modulation of every pixel of the block grid, wrapping at its edges.
class ModulationMap {
public:
    ModulationMap(int width, int height)
        : _width(width), _height(height), _cells(size_t(width) * height) {}

    Modulation& at(int x, int y) {
        x = (x % _width + _width) % _width;
        y = (y % _height + _height) % _height;
        return _cells[size_t(y) * _width + x];
    }

    // 4 bits a pixel: two bits each, row by row; the mode bit selects punch-through weights.
    void readFourBit(uint32_t bits, bool punchThrough, int left, int top) {
        for (int i = 0; i < 16; ++i) {
            const int index = (bits >> (2 * i)) & 3;
            Modulation& m = at(left + i % 4, top + i / 4);
            m.weight =
                static_cast<uint8_t>(punchThrough ? kPunchThroughWeights[index] : kWeights[index]);
            m.punchThrough = punchThrough && index == kPunchThroughIndex;
        }
    }

    // 2 bits a pixel over 8 x 4 pixels. Without the mode bit, one bit a pixel picks A or B.
    // With it, only the pixels where x + y is even hold a 2-bit value (four a row); the others
    // are averaged from their neighbours, horizontally, vertically or both, as the low bits of
    // the first and eleventh values say, which then take the values of their high bits.
    void readTwoBit(uint32_t bits, bool interpolated, int left, int top) {
        if (!interpolated) {
            for (int i = 0; i < 32; ++i) {
                at(left + i % 8, top + i / 8).weight = ((bits >> i) & 1) ? kFullWeight : 0;
            }
            return;
        }
        Fill fill = Fill::Both;
        if (bits & 1u) {
            fill = (bits & (1u << 20)) ? Fill::Vertical : Fill::Horizontal;
        }
        bits = (bits & ~1u) | ((bits >> 1) & 1u);
        bits = (bits & ~(1u << 20)) | (((bits >> 21) & 1u) << 20);
        for (int y = 0; y < kBlockHeight; ++y) {
            for (int x = 0; x < 8; ++x) {
                Modulation& m = at(left + x, top + y);
                if ((x + y) % 2 == 0) {
                    m.weight = static_cast<uint8_t>(kWeights[(bits >> (2 * (y * 4 + x / 2))) & 3]);
                } else {
                    m.fill = fill;
                }
            }
        }
    }

    // Fills the averaged pixels from their stored neighbours.
    void fillAveraged() {
        for (int y = 0; y < _height; ++y) {
            for (int x = 0; x < _width; ++x) {
                Modulation& m = at(x, y);
                const int horizontal = at(x - 1, y).weight + at(x + 1, y).weight;
                const int vertical = at(x, y - 1).weight + at(x, y + 1).weight;
                if (m.fill == Fill::Both) {
                    m.weight = static_cast<uint8_t>((horizontal + vertical + 2) / 4);
                } else if (m.fill == Fill::Horizontal) {
                    m.weight = static_cast<uint8_t>((horizontal + 1) / 2);
                } else if (m.fill == Fill::Vertical) {
                    m.weight = static_cast<uint8_t>((vertical + 1) / 2);
                }
            }
        }
    }

private:
    int _width;
    int _height;
    std::vector<Modulation> _cells;
};

bool isPowerOfTwo(int v) {
    return v > 0 && (v & (v - 1)) == 0;
}

struct Grid {
    int blockWidth;
    int blocksAcross;
    int blocksDown;
};

Grid gridFor(int width, int height, bool twoBitsPerPixel) {
    const int blockWidth = twoBitsPerPixel ? 8 : 4;
    return {blockWidth, std::max(width / blockWidth, kMinBlocks),
            std::max(height / kBlockHeight, kMinBlocks)};
}

}  // namespace

uint64_t pvrtcDataSize(int width, int height, bool twoBitsPerPixel) {
    if (width <= 0 || height <= 0) {
        return 0;
    }
    const Grid grid = gridFor(width, height, twoBitsPerPixel);
    return uint64_t(grid.blocksAcross) * uint64_t(grid.blocksDown) * kBlockBytes;
}

bool pvrtc_decode(const uint8_t* encodeData, size_t encodeLength, uint8_t* decodeData, int width,
                  int height, bool twoBitsPerPixel) {
    if (encodeData == nullptr || !isPowerOfTwo(width) || !isPowerOfTwo(height) ||
        pvrtcDataSize(width, height, twoBitsPerPixel) > encodeLength) {
        return false;
    }
    const Grid grid = gridFor(width, height, twoBitsPerPixel);
    const size_t blocks = size_t(grid.blocksAcross) * grid.blocksDown;
    std::vector<Colour> colourAs(blocks);
    std::vector<Colour> colourBs(blocks);
    ModulationMap modulation(grid.blocksAcross * grid.blockWidth, grid.blocksDown * kBlockHeight);
    for (int by = 0; by < grid.blocksDown; ++by) {
        for (int bx = 0; bx < grid.blocksAcross; ++bx) {
            const uint8_t* block =
                encodeData + mortonIndex(uint32_t(bx), uint32_t(by), uint32_t(grid.blocksAcross),
                                         uint32_t(grid.blocksDown)) *
                                 kBlockBytes;
            const uint32_t modulationBits = readLE32(block);
            const uint32_t colourBits = readLE32(block + 4);
            const bool modeBit = (colourBits & 1u) != 0;
            colourAs[size_t(by) * grid.blocksAcross + bx] = colourA(colourBits);
            colourBs[size_t(by) * grid.blocksAcross + bx] = colourB(colourBits);
            if (twoBitsPerPixel) {
                modulation.readTwoBit(modulationBits, modeBit, bx * grid.blockWidth,
                                      by * kBlockHeight);
            } else {
                modulation.readFourBit(modulationBits, modeBit, bx * grid.blockWidth,
                                       by * kBlockHeight);
            }
        }
    }
    modulation.fillAveraged();

    // Each block's colours stand at its centre; a pixel mixes the four centres around it.
    const int area = grid.blockWidth * kBlockHeight;
    auto colourAt = [&](const std::vector<Colour>& colours, int bx, int by) -> const Colour& {
        bx = (bx + grid.blocksAcross) % grid.blocksAcross;
        by = (by + grid.blocksDown) % grid.blocksDown;
        return colours[size_t(by) * grid.blocksAcross + bx];
    };
    for (int y = 0; y < height; ++y) {
        const int v = y - kBlockHeight / 2 + kBlockHeight * grid.blocksDown;
        const int by = v / kBlockHeight - grid.blocksDown;
        const int fy = v % kBlockHeight;
        for (int x = 0; x < width; ++x) {
            const int u = x - grid.blockWidth / 2 + grid.blockWidth * grid.blocksAcross;
            const int bx = u / grid.blockWidth - grid.blocksAcross;
            const int fx = u % grid.blockWidth;
            const int weights[4] = {(grid.blockWidth - fx) * (kBlockHeight - fy),
                                    fx * (kBlockHeight - fy), (grid.blockWidth - fx) * fy, fx * fy};
            const int corners[4][2] = {{bx, by}, {bx + 1, by}, {bx, by + 1}, {bx + 1, by + 1}};
            int a[4] = {0, 0, 0, 0};
            int b[4] = {0, 0, 0, 0};
            for (int k = 0; k < 4; ++k) {
                const Colour& ca = colourAt(colourAs, corners[k][0], corners[k][1]);
                const Colour& cb = colourAt(colourBs, corners[k][0], corners[k][1]);
                const int w = weights[k];
                a[0] += ca.r * w, a[1] += ca.g * w, a[2] += ca.b * w, a[3] += ca.a * w;
                b[0] += cb.r * w, b[1] += cb.g * w, b[2] += cb.b * w, b[3] += cb.a * w;
            }
            const Modulation& m = modulation.at(x, y);
            uint8_t* out = decodeData + (size_t(y) * width + x) * 4;
            const int scale = area * kFullWeight;
            for (int c = 0; c < 4; ++c) {
                const int mixed = a[c] * (kFullWeight - m.weight) + b[c] * m.weight;
                out[c] = static_cast<uint8_t>((mixed + scale / 2) / scale);
            }
            if (m.punchThrough) {
                out[3] = 0;
            }
        }
    }
    return true;
}

}  // namespace kite
