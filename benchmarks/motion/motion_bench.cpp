// motion_bench: how long the detector's worker takes to analyse one 1920 × 1080 frame (change
// map, blob scan, overlay mask) at 8, 24 and 32 bits per pixel, against a floor: one pass that
// only reads the current and the reference frame and writes the change-map bytes, which any
// exact analysis has to do. Each figure is the median of many runs on one thread, on a pair of
// frames with a moving ball and noise. The last line is the 32-bit result:
//   motion 1920x1080x32: analysis_ms=A floor_ms=F ratio=R
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <utility>
#include <random>
#include <vector>

#include "SDK/motion/detector.h"
#include "SDK/motion/frame_analysis.h"

namespace {

constexpr uint32_t kWidth = 1920, kHeight = 1080;
constexpr int kRuns = 61;

using zoraz::motion::FrameGeometry;

// A gradient background with a ball of radius 90 centred at (cx, cy), plus noise of ±6.
std::vector<uint8_t> Scene(const FrameGeometry& g, int cx, int cy, std::mt19937& random)
{
    std::vector<uint8_t> frame(g.FrameSize());
    const uint32_t p = g.bitsPerPixel / 8;
    std::uniform_int_distribution<int> noise(-6, 6);
    for (uint32_t y = 0; y < g.height; ++y)
        for (uint32_t x = 0; x < g.width; ++x) {
            const int dx = static_cast<int>(x) - cx, dy = static_cast<int>(y) - cy;
            const bool ball = dx * dx + dy * dy < 90 * 90;
            for (uint32_t b = 0; b < p; ++b) {
                int value = ball ? 230 - 40 * static_cast<int>(b) : static_cast<int>((x + 2 * y + 50 * b) & 0x7F);
                frame[(static_cast<size_t>(y) * g.width + x) * p + b] =
                    static_cast<uint8_t>(std::clamp(value + noise(random), 0, 255));
            }
        }
    return frame;
}

// The floor: read both frames and write one byte per compared element into the reference.
__attribute__((noinline)) void Floor(const uint8_t* __restrict current, uint8_t* __restrict reference, size_t elements,
                                     uint32_t step)
{
    if (step == 4) {
        typedef uint32_t __attribute__((may_alias)) Word;
        const Word* cur = reinterpret_cast<const Word*>(current);
        Word* ref = reinterpret_cast<Word*>(reference);
        for (size_t k = 0; k < elements; ++k)
            ref[k] = (ref[k] & 0xFFFFFF00u) | ((cur[k] ^ ref[k]) & 0xFFu);
    } else if (step == 3) {
        for (size_t k = 0; k < elements; ++k) {
            uint8_t keep1 = reference[3 * k + 1], keep2 = reference[3 * k + 2];
            reference[3 * k] = static_cast<uint8_t>(current[3 * k] ^ reference[3 * k]);
            reference[3 * k + 1] = keep1;
            reference[3 * k + 2] = keep2;
        }
    } else {
        for (size_t k = 0; k < elements; ++k)
            reference[k] = static_cast<uint8_t>(current[k] ^ reference[k]);
    }
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// CPU time of this thread, so that other programs taking turns on a busy machine do not count.
double ThreadMs()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

// Times `a` and `b` in turns, each run on the same starting reference; medians in milliseconds.
template <class A, class B>
std::pair<double, double> TimeBoth(A&& a, B&& b, std::vector<uint8_t>& reference, const std::vector<uint8_t>& original)
{
    std::vector<double> first, second;
    for (int run = 0; run < kRuns; ++run) {
        std::memcpy(reference.data(), original.data(), original.size());
        double start = ThreadMs();
        a();
        first.push_back(ThreadMs() - start);
        std::memcpy(reference.data(), original.data(), original.size());
        start = ThreadMs();
        b();
        second.push_back(ThreadMs() - start);
    }
    return {Median(first), Median(second)};
}

void Measure(uint32_t bits)
{
    const FrameGeometry g{kWidth, kHeight, bits};
    std::mt19937 random(bits);
    const std::vector<uint8_t> before = Scene(g, 700, 500, random);
    const std::vector<uint8_t> current = Scene(g, 760, 520, random);
    std::vector<uint8_t> reference(before.size()), mask(before.size());
    zoraz::motion::FrameAnalyser analyser;
    if (!analyser.Prepare(g)) {
        std::printf("motion %ux%ux%u: out of memory\n", kWidth, kHeight, bits);
        return;
    }
    uint32_t blobs = 0;
    auto [analysis, floor] = TimeBoth([&] { blobs = analyser.Analyse(current.data(), reference.data(), mask.data(), 15); },
                                      [&] { Floor(current.data(), reference.data(), g.Elements(), g.Step()); },
                                      reference, before);
    std::printf("  (%u blob points at %u bits)\n", blobs, bits);
    std::printf("motion %ux%ux%u: analysis_ms=%.3f floor_ms=%.3f ratio=%.2f\n", kWidth, kHeight, bits, analysis,
                floor, analysis / floor);
}

// The streaming thread's share of a frame: a frame handed to the worker costs a copy and the
// overlay's OR; a frame between two analysed ones costs the OR alone.
class IdleHost final : public zoraz::motion::DetectorHost {
public:
    void FrameReady() override {}
    void SaveFrame(const uint8_t*, size_t) override {}
    void Triggered() override {}
};

void MeasureCallback()
{
    const FrameGeometry g{kWidth, kHeight, 32};
    IdleHost host;
    zoraz::motion::Detector detector(&host);
    if (!detector.Prepare(g))
        return;
    detector.settings.skip.store(1);
    detector.SetRunning(true);
    std::mt19937 random(1);
    std::vector<uint8_t> frame = Scene(g, 700, 500, random);
    std::vector<double> handed, skipped;
    detector.OnSample(frame.data(), frame.size());  // takes the token
    detector.AnalyseHandedFrame();                  // the first frame only becomes the reference
    for (int run = 0; run < kRuns; ++run) {
        double start = ThreadMs();
        detector.OnSample(frame.data(), frame.size());  // skipped: OR only
        skipped.push_back(ThreadMs() - start);
        start = ThreadMs();
        detector.OnSample(frame.data(), frame.size());  // handed over: copy and OR
        handed.push_back(ThreadMs() - start);
        detector.AnalyseHandedFrame();
    }
    std::printf("streaming thread 1920x1080x32: handed_ms=%.3f skipped_ms=%.3f\n", Median(handed), Median(skipped));
}

}  // namespace

int main()
{
    MeasureCallback();
    Measure(8);
    Measure(24);
    Measure(32);
    return 0;
}
