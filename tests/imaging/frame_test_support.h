// A frame as the preview hands it over: top half one colour, bottom half another, rows padded
// past the picture's width.
#pragma once

#include <QColor>
#include <vector>

namespace imaging_test {

struct TestFrame {
    int width = 0, height = 0, stride = 0, bits = 0;
    std::vector<unsigned char> bytes;
};

// Top half red, bottom half blue (8 bits: top white, bottom black); `padding` spare bytes end
// each row and hold 0x5A.
inline TestFrame MakeFrame(int width, int height, int bits, int padding)
{
    TestFrame f{width, height, width * bits / 8 + padding, bits, {}};
    f.bytes.assign(static_cast<size_t>(f.stride) * height, 0x5A);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            unsigned char* p = f.bytes.data() + y * f.stride + x * bits / 8;
            bool top = y < height / 2;
            if (bits == 8) {
                p[0] = top ? 255 : 0;
                continue;
            }
            p[0] = top ? 0 : 255;  // B
            p[1] = 0;              // G
            p[2] = top ? 255 : 0;  // R
            if (bits == 32)
                p[3] = 0;
        }
    return f;
}

inline bool Near(QRgb a, QRgb b, int tolerance)
{
    return std::abs(qRed(a) - qRed(b)) <= tolerance && std::abs(qGreen(a) - qGreen(b)) <= tolerance &&
           std::abs(qBlue(a) - qBlue(b)) <= tolerance;
}

inline QRgb TopColour(int bits) { return bits == 8 ? qRgb(255, 255, 255) : qRgb(255, 0, 0); }
inline QRgb BottomColour(int bits) { return bits == 8 ? qRgb(0, 0, 0) : qRgb(0, 0, 255); }

}  // namespace imaging_test
