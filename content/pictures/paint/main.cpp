// turfpaint: draws every picture of the game as an indexed PNG into the
// given directory; the build then packs each one into an XG4 file.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "content/pictures/paint/canvas.h"

int main(int argc, char** argv) {
    if (argc != 2 && argc != 9) {
        std::fprintf(stderr, "usage: turfpaint OUTPUT-DIR [NAME X Y W H SCALE zoom.png]\n");
        return 1;
    }
    const std::string dir = argv[1];
    paint::Outputs outputs;
    paint::paintScenes(outputs);
    paint::paintPortraits(outputs);
    paint::paintActivities(outputs);
    paint::paintRaceView(outputs);
    if (argc == 9) {
        // A close look at part of one picture, for checking the pixel work.
        for (const paint::Output& o : outputs) {
            if (o.name != argv[2]) continue;
            const int x = std::atoi(argv[3]), y = std::atoi(argv[4]), w = std::atoi(argv[5]), h = std::atoi(argv[6]);
            const int scale = std::max(1, std::atoi(argv[7]));
            paint::Canvas part = o.canvas.crop(x, y, w, h);
            xg4enc::IndexedImage image;
            image.width = w * scale;
            image.height = h * scale;
            image.palette = o.canvas.pal;
            image.pixels.resize(size_t(image.width) * image.height);
            for (int py = 0; py < image.height; ++py)
                for (int px = 0; px < image.width; ++px)
                    image.pixels[size_t(py) * image.width + px] = uint8_t(part.get(px / scale, py / scale));
            std::string error;
            return xg4enc::writePng(dir + "/" + argv[8], image, error) == 0 ? 0 : 1;
        }
        return 1;
    }
    for (const paint::Output& o : outputs) {
        xg4enc::IndexedImage image;
        image.width = o.canvas.w;
        image.height = o.canvas.h;
        image.pixels = o.canvas.px;
        image.palette = o.canvas.pal;
        std::string error;
        if (xg4enc::writePng(dir + "/" + o.name + ".png", image, error) != 0) {
            std::fprintf(stderr, "turfpaint: %s\n", error.c_str());
            return 1;
        }
    }
    return 0;
}
