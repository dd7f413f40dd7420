// The information boards: the seven tutorial boards, the draw-screen guide,
// the four help pages, the video-bonus board and the clock warning. Each is
// a picture with a title, an illustration and a short friendly explanation.
//
// The game lays things over the boards: the back button on the top-right
// corner, the big cat peeking in at the bottom right, and on the help pages
// and the video board a row of buttons along the bottom. So titles keep to
// the left and the bottom band stays free of text.
#include <cmath>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "art_internal.h"

namespace bake::art {
namespace {

constexpr double kPi = std::numbers::pi;

// Content of one board, while drawBoard supplies the layout. An empty picture is allowed and
// leaves the soft spot bare. std::function needs a copyable closure, so the pictures capture their
// cat portraits as shared_ptr: copying a Board then shares the rendered surface and keeps it
// alive.
struct Board {
    std::string title;
    Rgb colour;
    // Draws the illustration centred on (0, 0) in a 500 x 200 area.
    std::function<void(cairo_t*)> picture;
    std::vector<std::string> lines;  // paragraphs, in order
};

// Strokes the current path and uses it up, since cairo_stroke clears it. A caller that also wants
// a fill must do that first with cairo_fill_preserve. The colour, width, caps and joins stay set
// on the context afterwards.
void inkLine(cairo_t* cr, double lw = 3.5, Rgb c = pal::ink) {
    setColor(cr, c);
    cairo_set_line_width(cr, lw);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke(cr);
}

// The shaft is stroked twice, 10 wide in ink and then 5 wide in colour, which leaves an ink edge
// of 2.5 on both sides. The head goes past the given end point, so leave 14 extra units free
// there.
void arrow(cairo_t* cr, double x0, double y0, double x1, double y1, Rgb c) {
    cairo_move_to(cr, x0, y0);
    cairo_line_to(cr, x1, y1);
    inkLine(cr, 10);
    // inkLine has consumed the path, so the same segment is laid down again for the coloured
    // stroke.
    cairo_move_to(cr, x0, y0);
    cairo_line_to(cr, x1, y1);
    inkLine(cr, 5, c);
    // The tip lies 14 beyond the end and the two barbs 16 from it, turned 2.3 radians (about 132
    // degrees) away from the direction, so they point backwards. For (20, 0) to (80, 0) the angle
    // is 0, the tip lands at (94, 0) and the barbs at about (69.3, +-11.9).
    const double a = std::atan2(y1 - y0, x1 - x0);
    cairo_move_to(cr, x1 + std::cos(a) * 14, y1 + std::sin(a) * 14);
    cairo_line_to(cr, x1 + std::cos(a + 2.3) * 16, y1 + std::sin(a + 2.3) * 16);
    cairo_line_to(cr, x1 + std::cos(a - 2.3) * 16, y1 + std::sin(a - 2.3) * 16);
    cairo_close_path(cr);
    fillStroke(cr, c, pal::ink, 3);
}

// (x, y) is the centre of the tile, while roundedRect is given the top-left corner, hence the half
// sizes. The gradient spans exactly the tile's height, light at the top.
void tile(cairo_t* cr, double x, double y, double w, double h, Rgb c) {
    roundedRect(cr, x - w / 2, y - h / 2, w, h, 14);
    linearV(cr, y - h / 2, y + h / 2, lighter(c, 0.35), c);
    cairo_fill_preserve(cr);
    inkLine(cr, 3);
}

void caption(cairo_t* cr, const std::string& text, double x, double y, double size, Rgb c = pal::white,
             Rgb outline = pal::ink) {
    TextStyle s;
    s.size = size;
    s.colour = c;
    // The outline grows with the text but never drops below 2: size 44 gives 5.72, while size 15
    // would give 1.95 and is raised to 2.
    s.outline = std::max(2.0, size * 0.13);
    s.outlineColour = outline;
    drawTextFit(cr, text, x, y, 400, s);
}

// Puts the middle of the surface at (cx, cy). An even size keeps the offset on whole pixels; an
// odd one gives a half-pixel offset, and cairo then resamples the picture and softens it. The
// surface stays the current source, so whatever is drawn next has to set its own colour.
void paste(cairo_t* cr, const Surface& s, double cx, double cy) {
    cairo_set_source_surface(cr, s.get(), cx - s.width() / 2.0, cy - s.height() / 2.0);
    cairo_paint(cr);
}

// Highlight, letter and offset are taken from r, so the coin keeps its look at other sizes; the
// ink line stays 3 wide. The highlight centre sits up and to the left by 0.3 r, as if lit from
// there.
void wattCoin(cairo_t* cr, double x, double y, double r) {
    circlePath(cr, x, y, r);
    radial(cr, x - r * 0.3, y - r * 0.3, r * 1.5, pal::lemon, hex(0xf5b21a));
    cairo_fill_preserve(cr);
    inkLine(cr, 3);
    caption(cr, "w", x, y - 1, r * 1.1, pal::white, hex(0xb87a00));
}

// Paints from back to front: panel, title band, illustration, text, paw trail. Horizontal measures
// follow w, but the title, illustration and text start at fixed heights, so a change of h moves
// just the panel's lower edge and the paws.
Surface drawBoard(const Board& b, int w, int h) {
    return paint(w, h, [&](cairo_t* cr) {
        PanelStyle style;
        style.body = pal::paper;
        style.bodyBottom = pal::cream;
        style.border = darker(b.colour, 0.25);
        style.borderWidth = 6;
        style.radius = 34;
        style.shadow = 0.4;
        // The panel ends 12 above the bottom edge but starts 8 below the top, which leaves a
        // little more room under it for the shadow.
        drawPanel(cr, 8, 8, w - 16, h - 20, style);
        // Title band on the left (the back button covers the top-right corner).
        roundedRect(cr, 26, 26, w - 130, 62, 31);
        linearV(cr, 26, 88, lighter(b.colour, 0.25), b.colour);
        cairo_fill_preserve(cr);
        inkLine(cr, 3.5);
        TextStyle ts;
        ts.size = 30;
        ts.colour = pal::white;
        ts.outline = 4;
        ts.outlineColour = darker(b.colour, 0.55);
        // The band starts at 26 and is w - 130 wide, so its centre is 26 + (w - 130) / 2. At w =
        // 560 it runs from 26 to 456, the text is centred on 241 and its limit of 390 leaves 20 at
        // both ends.
        drawTextFit(cr, b.title, 26 + (w - 130) / 2.0, 57, w - 170, ts);
        // The illustration on a soft spot.
        cairo_save(cr);
        // The picture works around its own origin, about halfway between the band's lower edge
        // (88) and the first paragraph (326). The save and restore around it also keep its colours
        // and line widths out of the text below.
        cairo_translate(cr, w / 2.0, 208);
        ellipsePath(cr, 0, 0, 236, 96);
        setColor(cr, lighter(b.colour, 0.75));
        cairo_fill(cr);
        if (b.picture) b.picture(cr);
        cairo_restore(cr);
        // The explanation.
        TextStyle body;
        body.size = 23;
        body.colour = pal::ink;
        body.bold = true;
        body.align = Align::Left;
        // Text starts at x = 44, so this width ends 36 before the right edge of the board.
        body.maxWidth = w - 80;
        body.lineSpacing = 1.25;
        // Top of the next paragraph. It is not checked against h, so the paragraphs of a board
        // must be short enough together to end above the bottom band.
        double y = 326;
        for (const std::string& line : b.lines) {
            // The dot is centred on the first line of its paragraph: 23 x 1.25 is 28.75 per line,
            // and half of that is about 14.
            circlePath(cr, 30, y + 14, 6);
            setColor(cr, b.colour);
            cairo_fill(cr);
            // The result of drawText moves y down, so a paragraph that wraps pushes the following
            // ones further; 10 is the gap between them.
            y += drawText(cr, line, 44, y, body) + 10;
        }
        // A paw trail along the free bottom band.
        for (int i = 0; i < 5; ++i) {
            cairo_save(cr);
            // Five prints at x = 50, 92, 134, 176 and 218, the odd ones raised by 10 to look like
            // steps. They stay on the left, clear of the big cat in the other corner.
            cairo_translate(cr, 50 + i * 42, h - 54 - (i % 2) * 10);
            cairo_rotate(cr, 0.5);
            drawPawPrint(cr, 22, lighter(b.colour, 0.45));
            cairo_restore(cr);
        }
    });
}

// ------------------------------------------------------------------ the boards

std::map<std::string, Board> boards(const Manifest* manifest) {
    // Renders one portrait, or hands back an unpainted surface of the same size when there is no
    // manifest or it has too few cats. The pictures can therefore paste the result without a
    // check. Negative indices are not tested for.
    auto cat = [manifest](int index, int size) {
        if (manifest && index < static_cast<int>(manifest->cats.size()))
            return std::make_shared<Surface>(catPortrait(*manifest, index, size, size));
        return std::make_shared<Surface>(size, size);
    };
    // The numbers are positions in manifest->cats, so reordering the catalogue changes which cats
    // appear. The portraits are rendered once here and shared: tabby serves tuto_board1 and
    // asobi_board1, calico serves tuto_board5 and gacha_board.
    const auto tabby = cat(2, 170), calico = cat(7, 130), evolved = cat(8, 130), santa = cat(260, 120),
               star = cat(34, 120);
    std::map<std::string, Board> b;

    // The keys must match the names listed in registerBoards. The figures in the texts are plain
    // strings and several are repeated: the 48 hours, the 2 hours of double output, level 100 and
    // the four equal cats each appear on more than one board. A change to such a rule of the game
    // has to be made in all of them.
    b["tuto_board1"] = {
        "ようこそ、ボルねこ発電所へ！",
        hex(0xff9f43),
        [tabby](cairo_t* cr) {
            paste(cr, *tabby, 0, 0);
            arrow(cr, -150, -20, -96, -20, pal::yellow);
            arrow(cr, 150, -20, 96, -20, pal::yellow);
            wattCoin(cr, -170, 50, 22);
            wattCoin(cr, 170, 40, 18);
        },
        {"ここは、ねこたちが電気をつくる発電所。", "まんなかのねこを指で左右になでなでしてみよう！",
         "なでるたびに、ワット（w）がたまっていくよ。"}};
    b["tuto_board2"] = {
        "その調子！",
        hex(0x5cbf6b),
        [](cairo_t* cr) {
            roundedRect(cr, -180, -60, 360, 120, 18);
            fillStroke(cr, hex(0x2f4a3c), hex(0x8a5a30), 8);
            caption(cr, "12.4w", 0, -16, 44);
            caption(cr, "毎秒 0.0w", 0, 34, 24, pal::lemon);
        },
        {"たまったワットは、ねこの上の黒板に出るよ。", "「毎秒」は、なでなくても1秒ごとにふえるワット。",
         "まずは15wまで、なでなでを続けよう！"}};
    b["tuto_board3"] = {
        "施設を建てよう",
        hex(0x4d8df6),
        [](cairo_t* cr) {
            tile(cr, -90, 0, 150, 110, hex(0xffb38a));
            cairo_save(cr);
            cairo_translate(cr, -90, -12);
            // The glyph is drawn around the origin, so the translation puts it 12 above the tile's
            // centre and leaves the lower part for the caption. Glyph 0 goes with the stroking
            // button named there.
            drawFacilityGlyph(cr, 0, 70);
            cairo_restore(cr);
            caption(cr, "ナデナデ", -90, 40, 20);
            arrow(cr, 20, 0, 80, 0, pal::yellow);
            tile(cr, 150, 0, 120, 110, hex(0xffd966));
            caption(cr, "Lv UP!", 150, -8, 26);
            caption(cr, "0.4w / 1回", 150, 30, 18);
        },
        {"15wたまったね！上の「ナデナデ」ボタンを押してみよう。", "1回なでるだけでもらえるワットが増えるよ。",
         "ボタンが明るいときが、買えるサイン。施設はレベル100まで上げられるよ。"}};
    b["tuto_board4"] = {
        "実績とお店",
        hex(0xf5b21a),
        [](cairo_t* cr) {
            cairo_save(cr);
            cairo_translate(cr, -120, 0);
            starPath(cr, 0, 0, 60, 52, 16);
            fillStroke(cr, hex(0xffd25a), pal::ink, 4);
            caption(cr, "実績", 0, 0, 30);
            cairo_restore(cr);
            arrow(cr, -40, 0, 30, 0, pal::yellow);
            tile(cr, 130, 0, 150, 120, hex(0xff8a80));
            caption(cr, "お店に", 130, -22, 24);
            caption(cr, "新アイテム！", 130, 16, 24);
        },
        {"はじめての実績をクリアしたよ！", "実績をクリアするたびに、お店に新しいアイテムがならぶよ。",
         "下の「実績」「お店」ボタンが使えるようになったよ。"}};
    b["tuto_board5"] = {"ガチャでねこを集めよう",
                        hex(0xff6f91),
                        [calico](cairo_t* cr) {
                            const Rgb caps[] = {pal::red, pal::yellow, pal::blue};
                            for (int i = 0; i < 3; ++i) {
                                cairo_save(cr);
                                // Capsules at x = -180, -124 and -68; the middle one is lifted by
                                // 30, from y = 20 to -10.
                                cairo_translate(cr, -180 + i * 56, 20 - (i % 2) * 30);
                                drawCapsule(cr, 64, caps[i]);
                                cairo_restore(cr);
                            }
                            arrow(cr, -20, 0, 40, 0, pal::yellow);
                            paste(cr, *calico, 130, 0);
                        },
                        {"右の「ガチャ」ボタンから、ワットを使ってガチャを回せるよ。",
                         "出てきたボルねこは図鑑に登録されて、なでるねこにもできるよ。",
                         "かわいい画面は、左のボタンでシェアしてね。"}};
    b["tuto_board6"] = {"お休み中も発電！",
                        hex(0x6a5aa8),
                        [](cairo_t* cr) {
                            cairo_new_sub_path(cr);
                            cairo_arc(cr, -120, -10, 52, 0, 2 * kPi);
                            cairo_new_sub_path(cr);
                            cairo_arc_negative(cr, -96, -28, 44, 2 * kPi, 0);
                            setColor(cr, pal::lemon);
                            cairo_fill(cr);
                            cairo_save(cr);
                            cairo_translate(cr, 30, 0);
                            drawClock(cr, 100);
                            cairo_restore(cr);
                            caption(cr, "最大48時間", 170, 10, 26, pal::white, hex(0x3a2a6a));
                        },
                        {"施設があれば、アプリを閉じているあいだも発電が続くよ。",
                         "もどってくると、お休み中の分のワットがまとめて入るよ（最大48時間分）。"}};
    b["tuto_board7"] = {"ヒヨコと動画ボーナス",
                        hex(0xffc21a),
                        [](cairo_t* cr) {
                            cairo_save(cr);
                            cairo_translate(cr, -120, 0);
                            drawChick(cr, 120);
                            cairo_restore(cr);
                            caption(cr, "×12", -30, -40, 32, pal::white, hex(0xb87a00));
                            tile(cr, 120, 0, 130, 100, hex(0xffe27a));
                            // The play triangle spans x = 108 to 140, not evenly around the tile's
                            // centre at 120. Its centre of mass is at about 118.7, which makes it
                            // look centred. The triangles on asobi_board4 and douga_board are
                            // placed the same way.
                            cairo_move_to(cr, 108, -22);
                            cairo_line_to(cr, 140, 0);
                            cairo_line_to(cr, 108, 22);
                            cairo_close_path(cr);
                            fillStroke(cr, pal::white, pal::ink, 3);
                            caption(cr, "2時間 ×2", 120, 70, 24, pal::white, hex(0xb87a00));
                        },
                        {"ときどき画面の下をヒヨコが通るよ。タッチするたびに大きく発電！",
                         "動画ボーナス：動画を見ると、2時間すべての発電量が2倍に！",
                         "これでチュートリアルはおしまい。たくさん集めてね！"}};
    b["gacha_board"] = {
        "ガチャのしくみ",
        hex(0xff6f91),
        [calico, evolved](cairo_t* cr) {
            paste(cr, *calico, -130, 0);
            // Four tokens for the four equal cats of the last paragraph: k = 0 to 2 are blue and
            // the fourth is pink, the draw that brings the evolved form. Change the count and the
            // text together.
            for (int k = 0; k < 4; ++k) {
                polygonPath(cr, -30 + k * 22, 50, 9, 6);
                fillStroke(cr, k < 3 ? hex(0x5ad0f0) : hex(0xff5a8a), pal::ink, 2);
            }
            arrow(cr, -30, -10, 40, -10, pal::yellow);
            paste(cr, *evolved, 130, 0);
        },
        {"ふつう：すべてのボルねこが出るよ。", "プレミアム：まだ持っていないねこが出るよ。",
         "期間限定：いまの季節だけのねこが出るよ。", "同じねこを4回引くと「＋」に進化するよ！"}};
    b["asobi_board1"] = {
        "遊び方 1 ワットをためる",
        hex(0xff9f43),
        [tabby](cairo_t* cr) {
            paste(cr, *tabby, -110, 0);
            for (int i = 0; i < 3; ++i) {
                cairo_save(cr);
                cairo_translate(cr, 60 + i * 58, 10 - (i % 2) * 30);
                // Glyphs 1 to 3, since glyph 0 is the stroking one shown on tuto_board3, and the
                // text here sets that one apart from the facilities that add output per second.
                drawFacilityGlyph(cr, i + 1, 60);
                cairo_restore(cr);
            }
        },
        {"ねこを左右になでると、ワットがたまるよ。",
         "上の施設ボタンで施設を建てよう。ナデナデは1回の発電量、ほかの施設は毎秒の発電量を増やすよ。",
         "施設はレベル100まで。"}};
    b["asobi_board2"] = {
        "遊び方 2 ねこを集める",
        hex(0xff6f91),
        [star, santa](cairo_t* cr) {
            paste(cr, *star, -120, 0);
            // drawCapsule takes no position and draws at the current origin. That is the middle of
            // the board here, so no translation is needed between the two cats.
            drawCapsule(cr, 70, pal::red);
            paste(cr, *santa, 120, 0);
        },
        {"ガチャでボルねこを集めよう。同じねこを4回引くと「＋」に進化！",
         "図鑑でねこをタップすると、くわしく見られるよ。「なでるねこに設定」で主役にしよう。",
         "期間限定のねこは、その季節だけ出てくるよ。"}};
    b["asobi_board3"] = {
        "遊び方 3 実績とお店",
        hex(0xf5b21a),
        [](cairo_t* cr) {
            cairo_save(cr);
            cairo_translate(cr, -110, 0);
            starPath(cr, 0, 0, 58, 50, 16);
            fillStroke(cr, hex(0xffd25a), pal::ink, 4);
            caption(cr, "実績", 0, 0, 28);
            cairo_restore(cr);
            tile(cr, 110, 0, 150, 110, hex(0x86b8ff));
            caption(cr, "2回タップで", 110, -18, 22);
            caption(cr, "購入！", 110, 18, 26);
        },
        {"実績をクリアすると、お店にアイテムが追加されるよ。",
         "アイテムのアイコンを２回タップすると購入できるよ！", "絵画を買うと、設定で背景を変えられるよ。"}};
    b["asobi_board4"] = {"遊び方 4 ボーナス",
                         hex(0x5cbf6b),
                         [](cairo_t* cr) {
                             cairo_save(cr);
                             cairo_translate(cr, -140, 0);
                             drawChick(cr, 100);
                             cairo_restore(cr);
                             tile(cr, 0, 0, 110, 90, hex(0xffe27a));
                             cairo_move_to(cr, -10, -18);
                             cairo_line_to(cr, 16, 0);
                             cairo_line_to(cr, -10, 18);
                             cairo_close_path(cr);
                             fillStroke(cr, pal::white, pal::ink, 3);
                             cairo_save(cr);
                             cairo_translate(cr, 140, 0);
                             drawClock(cr, 90);
                             cairo_restore(cr);
                         },
                         {"ヒヨコをタッチすると、1回のなでなでの12倍を発電！",
                          "動画を見ると、2時間すべての発電量が2倍になるよ。",
                          "アプリを閉じていても、最大48時間分の発電がもらえるよ。"}};
    b["douga_board"] = {"動画ボーナス",
                        hex(0xffc21a),
                        [](cairo_t* cr) {
                            tile(cr, -100, 0, 170, 120, hex(0xffe27a));
                            roundedRect(cr, -160, -40, 120, 80, 8);
                            setColor(cr, hex(0x2f3a5a));
                            cairo_fill(cr);
                            cairo_move_to(cr, -112, -20);
                            cairo_line_to(cr, -80, 0);
                            cairo_line_to(cr, -112, 20);
                            cairo_close_path(cr);
                            setColor(cr, pal::white);
                            cairo_fill(cr);
                            caption(cr, "×2", 60, -10, 64, pal::white, pal::red);
                            caption(cr, "2時間", 170, 20, 30, pal::white, hex(0xb87a00));
                        },
                        {"動画広告を最後まで見ると、2時間のあいだ、すべての発電量が2倍になるよ！",
                         "のこり時間は、画面左の窓でたしかめてね。"}};
    b["time_board"] = {
        "時計がもどっています",
        hex(0xe8505b),
        [](cairo_t* cr) {
            cairo_save(cr);
            cairo_translate(cr, -80, 0);
            drawClock(cr, 130);
            // Runs from -0.3 down to -2.2 radians, about 109 degrees. With y pointing down this
            // goes anticlockwise over the top of the clock, against the hands, to show time turned
            // back. cairo joins an arc to an existing current point, so the path has to be empty
            // before this call.
            cairo_arc_negative(cr, 0, 0, 78, -0.3, -2.2);
            inkLine(cr, 8, pal::red);
            cairo_restore(cr);
            polygonPath(cr, 120, 6, 60, 3, -90);
            fillStroke(cr, pal::yellow, pal::ink, 5);
            caption(cr, "!", 120, 18, 56, pal::ink, pal::yellow);
        },
        {"端末の時計が、前に遊んだときより前の時刻になっていたよ。",
         "もどした時間の分だけ発電量が差し引かれ、動画ボーナスも終わったよ。", "時計は正しく合わせてね。"}};
    return b;
}

}  // namespace

// Registers a maker for each board under board/<name>.png. The makers keep the manifest pointer,
// not a copy, so the manifest has to live until the boards are drawn; a null pointer is accepted
// and gives boards without cats.
void registerBoards(Registry& registry) {
    const Manifest* manifest = registry.manifest;
    for (const char* name : {"tuto_board1", "tuto_board2", "tuto_board3", "tuto_board4", "tuto_board5",
                             "tuto_board6", "tuto_board7", "gacha_board", "asobi_board1", "asobi_board2",
                             "asobi_board3", "asobi_board4", "douga_board", "time_board"}) {
        const std::string n = name;
        // n is captured by value because the closure may outlive this pass of the loop. The single
        // lambda in the loop has one static map, filled from the manifest of whichever call comes
        // first; later calls reuse it even with another manifest.
        registry.picture("board/" + n + ".png", [n, manifest](int w, int h) {
            // Built once (thread-safe) and shared by the fourteen boards.
            static const std::map<std::string, Board> all = boards(manifest);
            // at() throws for a name that has no entry in boards(), so a typo fails loudly instead
            // of giving an empty picture. Width and height fall back separately to 560 and 640
            // when they are zero or negative.
            return drawBoard(all.at(n), w > 0 ? w : 560, h > 0 ? h : 640);
        });
    }
}

}  // namespace bake::art
