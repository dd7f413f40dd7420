// The credits page the options screen opens: who made what, and the licence
// of every font and library the game ships or was built with. The font
// licences are quoted in full from the Debian packages that supply the fonts,
// so the page always matches the files actually bundled.
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "steps.h"

namespace bake {
namespace {

constexpr const char* kIpaCopyright = "/usr/share/doc/fonts-ipafont-gothic/copyright";
constexpr const char* kLiberationCopyright = "/usr/share/doc/fonts-liberation2/copyright";

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + path + " (is its font package installed?)");
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The text of the first paragraph starting with `header` ("License: IPA-1")
// that carries the licence itself (continuation lines), in the Debian
// machine-readable copyright format: one leading space, "." for a blank line.
std::string debianLicenceText(const std::string& copyright, const std::string& header) {
    std::istringstream in(copyright);
    std::string line;
    bool inside = false;
    std::string out;
    while (std::getline(in, line)) {
        if (!inside) {
            inside = line == header;
            continue;
        }
        if (line.empty() || line[0] != ' ') {
            if (!out.empty()) break;
            inside = line == header;  // a header without text: look for the next one
            continue;
        }
        const std::string content = line.substr(1);
        out += (content == "." ? std::string() : content) + "\n";
    }
    if (out.empty()) throw std::runtime_error("no \"" + header + "\" licence text found");
    return out;
}

struct Library {
    const char* name;
    const char* use;
    const char* licence;
    const char* notice;
};

constexpr const char* kMit =
    "Permission is hereby granted, free of charge, to any person obtaining a copy of this software and "
    "associated documentation files (the \"Software\"), to deal in the Software without restriction, "
    "including "
    "without limitation the rights to use, copy, modify, merge, publish, distribute, sublicense, and/or sell "
    "copies of the Software, and to permit persons to whom the Software is furnished to do so, subject to "
    "the "
    "following conditions:\n\nThe above copyright notice and this permission notice shall be included in all "
    "copies or substantial portions of the Software.\n\nTHE SOFTWARE IS PROVIDED \"AS IS\", WITHOUT WARRANTY "
    "OF "
    "ANY KIND, EXPRESS OR IMPLIED, INCLUDING BUT NOT LIMITED TO THE WARRANTIES OF MERCHANTABILITY, FITNESS "
    "FOR A "
    "PARTICULAR PURPOSE AND NONINFRINGEMENT. IN NO EVENT SHALL THE AUTHORS OR COPYRIGHT HOLDERS BE LIABLE "
    "FOR ANY "
    "CLAIM, DAMAGES OR OTHER LIABILITY, WHETHER IN AN ACTION OF CONTRACT, TORT OR OTHERWISE, ARISING FROM, "
    "OUT OF "
    "OR IN CONNECTION WITH THE SOFTWARE OR THE USE OR OTHER DEALINGS IN THE SOFTWARE.";

constexpr const char* kZlib =
    "This software is provided 'as-is', without any express or implied warranty. In no event will the "
    "authors "
    "be held liable for any damages arising from the use of this software.\n\nPermission is granted to "
    "anyone to "
    "use this software for any purpose, including commercial applications, and to alter it and redistribute "
    "it "
    "freely, subject to the following restrictions:\n\n1. The origin of this software must not be "
    "misrepresented; "
    "you must not claim that you wrote the original software. If you use this software in a product, an "
    "acknowledgment in the product documentation would be appreciated but is not required.\n2. Altered "
    "source "
    "versions must be plainly marked as such, and must not be misrepresented as being the original "
    "software.\n"
    "3. This notice may not be removed or altered from any source distribution.";

const Library kLibraries[] = {
    {"SDL2, SDL2_mixer", "window, input and sound on the desktop", "zlib licence",
     "Copyright (C) 1997-2023 Sam Lantinga &lt;slouken@libsdl.org&gt;"},
    {"mpg123 (through SDL2_mixer)", "plays the MP3 music and sounds on the desktop",
     "GNU Lesser General Public License 2.1", "Copyright (c) 1995-2023 the mpg123 project"},
    {"SQLite", "the save data", "public domain",
     "The author disclaims copyright to this source code. In place of a legal notice, here is a blessing: "
     "May you do good and not evil. May you find forgiveness for yourself and forgive others. May you share "
     "freely, never taking more than you give."},
    {"stb (stb_image, stb_image_write, stb_truetype)", "pictures and TrueType text",
     "public domain (The Unlicense) or MIT licence, at your choice", "Copyright (c) 2017 Sean Barrett"},
    {"JSON for Modern C++ (nlohmann-json)", "animation data", "MIT licence",
     "Copyright (c) 2013-2022 Niels Lohmann"},
    {"pugixml", "sprite sheets and particle descriptions", "MIT licence",
     "Copyright (c) 2006-2022 Arseny Kapoulkine"},
    {"LAME (libmp3lame)", "encodes the music and sounds while the game is built; not shipped",
     "GNU Lesser General Public License 2 or later", "Copyright (c) 1999-2011 the LAME project"},
    {"cairo, pango, FreeType, fontconfig", "draw the pictures while the game is built; not shipped",
     "cairo: LGPL 2.1 or MPL 1.1; pango: LGPL 2 or later; FreeType: FreeType licence; fontconfig: MIT-style",
     "cairo: Copyright (c) the cairo authors; pango: Copyright (c) the pango authors; FreeType: Copyright "
     "(c) "
     "1996-2022 David Turner, Robert Wilhelm, and Werner Lemberg"},
};

}  // namespace

void bakeCredits(Pack& pack, const Manifest& manifest) {
    const std::string ipa = debianLicenceText(readFile(kIpaCopyright), "License: IPA-1");
    const std::string ofl = debianLicenceText(readFile(kLiberationCopyright), "License: SIL-OFL-1.1");

    std::ostringstream html;
    html << "<!DOCTYPE html>\n<html lang=\"ja\">\n<head>\n<meta charset=\"utf-8\">\n"
            "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
            "<title>コピーライト</title>\n<style>\n"
            "body{font-family:sans-serif;background:#fff8e8;color:#3a2a18;margin:12px;line-height:1.5}\n"
            "h1{font-size:20px;color:#e08a00}h2{font-size:17px;border-bottom:2px solid #ffd24a}\n"
            "pre{white-space:pre-wrap;font-size:12px;background:#fff;padding:8px;border-radius:8px}\n"
            "</style>\n</head>\n<body>\n"
            "<h1>Purrlux</h1>\n"
            "<p>ゲーム・絵・音：Purrlux 開発チーム。すべての絵と音はこのゲームのために作られました。</p>\n"
            "<p>Game, pictures and sounds by the Purrlux team, all made for this game.</p>\n"
            "<h2>フォント / Fonts</h2>\n"
            "<p><b>IPAゴシック (IPA Gothic)</b> — the Japanese text of the game is drawn from this font. "
            "The bitmap font fonts/font.fnt and its page pictures are a derived program of IPA Gothic, made "
            "by the game's build tool (tools/assetbake) from ipag.ttf, and are licensed under the IPA Font "
            "License Agreement v1.0 below. To use the original instead, obtain IPA Gothic from "
            "https://moji.or.jp/ipafont/ and bake the pack again. Copyright: "
            "Information-technology Promotion Agency, Japan (IPA); Japanese Character Information "
            "Technology Promotion Council (CITPC).</p>\n"
            "<p><b>Liberation Sans</b> — shipped unchanged as fonts/arial.ttc and fonts/arial.ttf "
            "(the numbers and Latin labels). Digitized data copyright (c) 2010 Google Corporation; "
            "copyright (c) 2012 Red Hat, Inc. with Reserved Font Name Liberation. Licensed under the SIL "
            "Open Font License 1.1 below.</p>\n"
            "<h2>ライブラリ / Libraries</h2>\n<ul>\n";
    for (const Library& lib : kLibraries)
        html << "<li><b>" << lib.name << "</b> (" << lib.use << ") — " << lib.licence << ". " << lib.notice
             << "</li>\n";
    html << "</ul>\n<h2>MIT licence</h2>\n<pre>" << xmlEscape(kMit) << "</pre>\n"
         << "<h2>zlib licence</h2>\n<pre>" << xmlEscape(kZlib) << "</pre>\n"
         << "<h2>IPA Font License Agreement v1.0</h2>\n<pre>" << xmlEscape(ipa) << "</pre>\n"
         << "<h2>SIL Open Font License 1.1</h2>\n<pre>" << xmlEscape(ofl) << "</pre>\n"
         << "</body>\n</html>\n";
    for (const std::string& path : manifest.texts)
        if (path.size() >= 5 && path.compare(path.size() - 5, 5, ".html") == 0)
            pack.writeText(path, html.str());
}

}  // namespace bake
