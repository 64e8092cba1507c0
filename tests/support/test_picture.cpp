// alembria_test_picture OUT.png WIDTH HEIGHT
//
// Writes an opaque picture of one dark colour, WIDTH x HEIGHT pixels, in place of one of the game's pictures
// (a test game's asset folder, overlay_game.cmake): a picture that loads but has another size than the one the
// game's windows are laid out on. Exits 1, with the reason on stderr, when it cannot be written.
#include <cstdio>
#include <cstdlib>
#include <fstream>

#include "tests/engine/graphics/image_fixtures.h"

namespace {

constexpr uint16_t kDark[3] = {0x30, 0x18, 0x28};

}  // namespace

int main(int argc, char** argv) {
    int width = argc == 4 ? std::atoi(argv[2]) : 0;
    int height = argc == 4 ? std::atoi(argv[3]) : 0;
    if (width <= 0 || height <= 0) {
        std::fputs("usage: alembria_test_picture OUT.png WIDTH HEIGHT\n", stderr);
        return 1;
    }
    std::vector<uint16_t> samples;
    samples.reserve(static_cast<size_t>(width) * height * 3);
    for (int i = 0; i < width * height; ++i) samples.insert(samples.end(), kDark, kDark + 3);
    Bytes png = WritePng(MakePng(width, height, PNG_COLOR_TYPE_RGB, 8, samples));
    std::ofstream out(argv[1], std::ios::binary);
    out.write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
    if (!out.flush()) {
        std::fprintf(stderr, "alembria_test_picture: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
