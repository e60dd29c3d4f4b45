// zarkel_frames FOLDER SHOT.ppm FIRST LAST OUT: runs the game headless on the
// archive in FOLDER under the stand-in's virtual clock (local time 2026-01-01
// 12:00:00 at start-up, virtual time 0, then 50 ms a pass, so the battle's
// seed is that of a run started at a whole minute), and finds among the
// frames of passes FIRST to LAST the one nearest to SHOT, a screenshot of the
// same program on another Direct3D 9 (binary PPM, 800 x 600), both taken to
// the program's 16-bit colour levels. Writes that frame as OUT-standin.ppm and
// their difference as OUT-diff.ppm (by the largest channel difference of a
// pixel: grey the frame dimmed where none, blue up to 8, yellow up to 48, red
// above), prints what differs and ends the game by closing its window. Exit
// code 0 when it ran, 1 otherwise.
#include <platform_testing.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "e2e/game_runner.h"

namespace {

constexpr int kSmallDifference = 8;   // above: a filtering or rounding difference
constexpr int kLargeDifference = 48;  // above: a different picture

struct Frame {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> rgb;  // 0x00RRGGBB, top row first
};

int Channel(uint32_t p, int shift) { return int(p >> shift & 0xFF); }

// The program draws at 16 bits per pixel (R5G6B5): both pictures are brought
// to those levels, each widened again by bit replication as the stand-in
// does, so that two ways of widening a screenshot's channels agree.
uint32_t Level(uint32_t p, int shift, int bits) {
    const int top = (1 << bits) - 1;
    const uint32_t v = uint32_t((Channel(p, shift) * top * 2 + 255) / 510);  // nearest level
    return (v << (8 - bits) | v >> (2 * bits - 8)) << shift;
}

uint32_t To565(uint32_t p) { return Level(p, 16, 5) | Level(p, 8, 6) | Level(p, 0, 5); }

// Binary PPM (P6) with a maxval up to 255, scaled to 8 bits, then to R5G6B5
// levels.
bool ReadPPM(const std::string& path, Frame* frame) {
    std::ifstream in(path, std::ios::binary);
    std::string magic;
    int maxval = 0;
    in >> magic;
    auto skip = [&] {
        while (in >> std::ws && in.peek() == '#') in.ignore(1 << 20, '\n');
    };
    skip();
    in >> frame->width;
    skip();
    in >> frame->height;
    skip();
    in >> maxval;
    in.get();
    if (!in || magic != "P6" || frame->width <= 0 || frame->height <= 0 || frame->width > 8192 ||
        frame->height > 8192 || maxval <= 0 || maxval > 255)
        return false;
    std::vector<unsigned char> bytes(size_t(frame->width) * frame->height * 3);
    in.read(reinterpret_cast<char*>(bytes.data()), std::streamsize(bytes.size()));
    if (!in) return false;
    frame->rgb.resize(size_t(frame->width) * frame->height);
    for (size_t i = 0; i < frame->rgb.size(); ++i) {
        uint32_t r = bytes[i * 3] * 255u / maxval, g = bytes[i * 3 + 1] * 255u / maxval,
                 b = bytes[i * 3 + 2] * 255u / maxval;
        frame->rgb[i] = To565(r << 16 | g << 8 | b);
    }
    return true;
}

bool WritePPM(const std::string& path, const Frame& frame) {
    std::ofstream out(path, std::ios::binary);
    out << "P6\n" << frame.width << ' ' << frame.height << "\n255\n";
    for (uint32_t p : frame.rgb) {
        const char bytes[3] = {char(p >> 16), char(p >> 8), char(p)};
        out.write(bytes, 3);
    }
    return bool(out);
}

int LargestDifference(uint32_t a, uint32_t b) {
    int d = 0;
    for (int shift : {16, 8, 0}) d = std::max(d, std::abs(Channel(a, shift) - Channel(b, shift)));
    return d;
}

// Mean absolute difference per channel, over the whole frame.
double MeanDifference(const Frame& a, const Frame& b) {
    unsigned long long sum = 0;
    for (size_t i = 0; i < a.rgb.size(); ++i)
        for (int shift : {16, 8, 0}) sum += std::abs(Channel(a.rgb[i], shift) - Channel(b.rgb[i], shift));
    return double(sum) / (3.0 * a.rgb.size());
}

void Report(const Frame& shot, const Frame& standIn, int pass, const std::string& out) {
    Frame diff = standIn;
    int tiny = 0, small = 0, large = 0, minX = shot.width, minY = shot.height, maxX = -1, maxY = -1;
    int rows[8] = {0};  // large differences per eighth of the rows, from the top
    for (int y = 0; y < shot.height; ++y) {
        for (int x = 0; x < shot.width; ++x) {
            size_t i = size_t(y) * shot.width + x;
            uint32_t p = standIn.rgb[i];
            const int d = LargestDifference(shot.rgb[i], p);
            if (d > 0 && d <= kSmallDifference) ++tiny, diff.rgb[i] = 0x0060FF;
            if (d > kSmallDifference && d <= kLargeDifference) ++small, diff.rgb[i] = 0xFFE000;
            if (d > kLargeDifference) {
                ++large;
                rows[std::min(7, y * 8 / shot.height)]++;
                minX = std::min(minX, x), minY = std::min(minY, y), maxX = std::max(maxX, x), maxY = std::max(maxY, y);
                diff.rgb[i] = 0xFF0000;
            } else if (d == 0) {
                uint32_t grey = (Channel(p, 16) + Channel(p, 8) + Channel(p, 0)) / 9;
                diff.rgb[i] = grey << 16 | grey << 8 | grey;
            }
        }
    }
    WritePPM(out + "-standin.ppm", standIn);
    WritePPM(out + "-diff.ppm", diff);
    std::printf("nearest stand-in frame: pass %d\n", pass);
    std::printf("mean absolute difference: %.2f of 255 per channel\n", MeanDifference(shot, standIn));
    const double pixels = double(shot.width) * shot.height;
    std::printf("pixels differing by 1 to %d: %d (%.2f%%)\n", kSmallDifference, tiny, 100.0 * tiny / pixels);
    std::printf("pixels differing by %d to %d: %d (%.2f%%)\n", kSmallDifference + 1, kLargeDifference, small,
                100.0 * small / pixels);
    std::printf("pixels differing by more than %d: %d (%.2f%%)", kLargeDifference, large, 100.0 * large / pixels);
    if (large) std::printf(", within (%d, %d)-(%d, %d)", minX, minY, maxX, maxY);
    std::printf("\nby bands of %d rows:", shot.height / 8);
    for (int band : rows) std::printf(" %d", band);
    std::printf("\n");
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 6) {
        std::fprintf(stderr, "usage: zarkel_frames FOLDER SHOT.ppm FIRST LAST OUT\n");
        return 1;
    }
    // OUT is named from where the tool was started, before it moves to FOLDER.
    const std::string folder = argv[1], out = std::filesystem::absolute(argv[5]).string();
    const int first = std::atoi(argv[3]), last = std::atoi(argv[4]);
    Frame shot;
    if (!ReadPPM(argv[2], &shot)) {
        std::fprintf(stderr, "zarkel_frames: %s: not a binary PPM\n", argv[2]);
        return 1;
    }
    if (first < 0 || last < first || !std::filesystem::is_directory(folder)) {
        std::fprintf(stderr, "zarkel_frames: bad pass range or folder\n");
        return 1;
    }
    GameRunner run(folder);
    // The close request made after pass LAST ends the game at the next one.
    run.closeAtPass = last + 1;
    Frame best;
    int bestPass = -1;
    double bestDifference = 1e9;
    run.afterPass = [&](int pass) {
        if (pass < first || pass > last) return;
        std::vector<uint32_t> argb;
        int width = 0, height = 0;
        if (!PlatformTestingGetPresentedFrame(&argb, &width, &height) || width != shot.width || height != shot.height)
            return;
        Frame frame{width, height, std::vector<uint32_t>(argb.size())};
        for (size_t i = 0; i < argb.size(); ++i) frame.rgb[i] = To565(argb[i] & 0xFFFFFF);
        double d = MeanDifference(shot, frame);
        if (d < bestDifference) bestDifference = d, bestPass = pass, best = frame;
    };
    run.Run();
    if (bestPass < 0) {
        std::fprintf(stderr, "zarkel_frames: no %d x %d frame in passes %d to %d\n", shot.width, shot.height, first,
                     last);
        return 1;
    }
    Report(shot, best, bestPass, out);
    std::printf("stand-in run: %d passes, exit code %d\n", run.passes, run.exitCode);
    return run.exitCode == 0 ? 0 : 1;
}
