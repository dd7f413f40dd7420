// px_image_diff: compares two PNG pictures (a GL screenshot against the
// software renderer's) and fails when they differ beyond the tolerance.
//   px_image_diff A.png B.png [--max-mean X] [--max-over FRACTION] [--min-colours N]
// Exit 0 when alike, 1 when not, 2 on bad input.
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "gl_test_support.h"
#include "px/texture.h"

namespace {

// False means the file did not open or its bytes did not decode; main turns either into exit
// status 2.
bool load(const std::string& path, px::Image& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    // The extra parentheses around the first iterator keep this from being parsed as a function
    // declaration.
    const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                          std::istreambuf_iterator<char>());
    return px::decodeImage(bytes, out);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr,
                     "usage: px_image_diff A.png B.png [--max-mean X] [--max-over F] [--min-colours N]\n");
        return 2;
    }
    double maxMean = 1.0;
    // A fraction, not a percentage: 0.005 of a 320x568 picture (181760 pixels) allows 908 pixels
    // over the threshold.
    double maxOver = 0.005;
    std::size_t minColours = 2;
    // Options come in name and value pairs after the two paths, hence the step of two.
    for (int i = 3; i + 1 < argc; i += 2) {
        const std::string opt = argv[i];
        if (opt == "--max-mean") {
            maxMean = std::stod(argv[i + 1]);
        } else if (opt == "--max-over") {
            maxOver = std::stod(argv[i + 1]);
        } else if (opt == "--min-colours") {
            minColours = static_cast<std::size_t>(std::stoul(argv[i + 1]));
        } else {
            std::fprintf(stderr, "px_image_diff: unknown option %s\n", opt.c_str());
            return 2;
        }
    }
    px::Image a, b;
    if (!load(argv[1], a) || !load(argv[2], b)) {
        std::fprintf(stderr, "px_image_diff: cannot read %s or %s\n", argv[1], argv[2]);
        return 2;
    }
    // Uses the default threshold of 8, the number the report below spells out; change both
    // together.
    const px::test::ImageDifference d = px::test::compareImages(a, b);
    if (!d.sameSize) {
        std::printf("%s: %dx%d against %dx%d\n", argv[1], a.width, a.height, b.width, b.height);
        return 1;
    }
    // Counting stops at the 65th colour, so 65 means "more than 64" and is printed with a plus.
    // Only B, the reference, is counted.
    const std::size_t colours = px::test::countDistinct(b);
    std::printf("%s: mean %.3f, max %d at (%d, %d), %.3f%% of pixels off by more than 8, %zu%s colours\n",
                argv[1], d.meanChannel, d.maxChannel, d.worstX, d.worstY, d.overThreshold * 100.0, colours,
                colours > 64 ? "+" : "");
    // Two blank pictures would match perfectly, so a reference with too few colours fails before
    // the tolerances are looked at.
    if (colours < minColours) {
        std::printf("%s: the reference is nearly blank\n", argv[2]);
        return 1;
    }
    // Both limits are inclusive and both must hold: the mean catches a slight shift everywhere,
    // the fraction a strong difference in a small area.
    return d.meanChannel <= maxMean && d.overThreshold <= maxOver ? 0 : 1;
}
