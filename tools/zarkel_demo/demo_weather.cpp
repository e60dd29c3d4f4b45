// The demo's weather sprite files, one per stage of the demo catalogue:
// falling leaves (text form, images as TGA files) for stage 0 and snow
// (binary form, images embedded) for stage 1. Rain and clear weather need no
// file. All values are u16: frame count, images, sequence length, indices.
#include <cmath>
#include <string>
#include <vector>

#include "tools/common/data_writer.h"
#include "tools/common/image_encoders.h"
#include "tools/zarkel_demo/demo_content.h"
#include "tools/zarkel_demo/demo_pictures.h"

namespace {

// An autumn leaf of 9 x 9, an ellipse with a stem, turned by `angle` radians.
Picture Leaf(double angle) {
    Picture p(9, 9, 0);
    double ca = std::cos(angle), sa = std::sin(angle);
    for (int y = 0; y < 9; ++y)
        for (int x = 0; x < 9; ++x) {
            double dx = x - 4.0, dy = y - 4.0;
            double u = dx * ca + dy * sa, v = -dx * sa + dy * ca;
            bool body = (u * u) / 16.0 + (v * v) / 4.0 <= 1.0;
            bool vein = body && std::fabs(v) < 0.5;
            bool stem = u > 3.0 && u < 4.6 && std::fabs(v) < 0.6;
            if (vein || stem) {
                p.At(x, y) = Argb(255, 120, 60, 20);
            } else if (body) {
                p.At(x, y) = Argb(255, 220 - int(u * 6), 120 + int(v * 10), 30);
            }
        }
    return p;
}

// A six-armed snowflake of n x n.
Picture Flake(int n) {
    Picture p(n, n, 0);
    double c = (n - 1) / 2.0;
    for (int arm = 0; arm < 6; ++arm) {
        double a = arm * 3.14159265358979 / 3.0;
        for (double t = 0; t <= c; t += 0.25) {
            int x = int(std::lround(c + std::cos(a) * t)), y = int(std::lround(c + std::sin(a) * t));
            p.At(x, y) = Argb(255 - int(t * 20), 240, 248, 255);
        }
    }
    p.At(int(c), int(c)) = Argb(255, 255, 255, 255);
    return p;
}

void WriteWeather(const DemoOutput& out) {
    // Leaves: four turns of one leaf, each shown twice as it spins.
    {
        DataWriter w(DataForm::Text);
        w.Comment("leaves: frames, then the spin sequence");
        w.U16(4);
        w.EndLine();
        for (int i = 0; i < 4; ++i) {
            std::string name = "9-stage/weather_leaf" + std::to_string(i);
            TGAOptions tga;
            tga.bits = 32;
            out.Write(name + ".tga", EncodeTGA(Leaf(i * 0.785), tga));
            w.ImageByName(name);
            w.EndLine();
        }
        w.U16(8);
        for (int s : {0, 0, 1, 1, 2, 2, 3, 3}) w.U16(static_cast<uint16_t>(s));
        w.EndLine();
        out.Write("9-stage/stage0_weather.txt", w.Bytes());
    }
    // Snow: a large and a small flake that twinkle.
    {
        DataWriter w(DataForm::Binary);
        w.U16(2);
        DataPicture big = ToData(Flake(7)), small = ToData(Flake(5));
        w.Image(&big, "");
        w.Image(&small, "");
        w.U16(6);
        for (int s : {0, 0, 0, 1, 1, 1}) w.U16(static_cast<uint16_t>(s));
        out.Write("9-stage/stage1_weather.bin", w.Bytes());
    }
}

}  // namespace

ZK_DEMO_CONTENT(weather, WriteWeather);
