// Contract of the baked asset pack: every file the manifest lists is in the
// pack and loads with the engine's own loaders (no placeholder, no warning);
// every armature has the movements the game plays, with the listed loop
// flags; and the bitmap font has a glyph for every character the game's
// texts use.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "manifest.h"
#include "px/armature.h"
#include "px/label.h"
#include "px/particle.h"
#include "px/platform.h"
#include "px/texture.h"

namespace {

// The manifest is parsed on the first call and kept until the program ends, so references and
// pointers into it, such as those the armature lookup below returns, stay valid across all tests.
const bake::Manifest& manifest() {
    static const bake::Manifest m = bake::Manifest::load(PX_ASSET_MANIFEST);
    return m;
}

// Binary mode keeps line ends untouched, so the byte count equals the file size the sound test
// compares with. A file that cannot be opened gives an empty vector, not an error.
std::vector<std::uint8_t> readBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string readText(const std::filesystem::path& path) {
    const auto bytes = readBytes(path);
    return {bytes.begin(), bytes.end()};
}

// Warnings and errors the engine logged: a missing or unreadable asset.
std::vector<std::string> complaints(const px::Log& log) {
    // Texts keep the order of log.recent(). Tests print front() or back() of the result; those
    // message parts run only when an expectation fails, and where the list could be empty even
    // then, the message checks first.
    std::vector<std::string> out;
    for (const px::Log::Line& line : log.recent())
        if (line.level == px::Log::Level::Warn || line.level == px::Log::Level::Error)
            out.push_back(line.text);
    return out;
}

// The engine's caches over the baked pack, as the game sets them up.
class PackTest : public ::testing::Test {
protected:
    // Members are built in the order they are declared, not in the order listed here. Each cache
    // takes references to members declared above it, so files and log have to stay first and
    // frames has to come before armatures.
    PackTest()
        : textures(files, log),
          frames(textures, files, log),
          armatures(files, frames, log),
          fonts(files, textures, log) {
        // Complaints are judged through the log object itself, so echoing them to stderr would add
        // nothing but noise.
        log.setEchoToStderr(false);
        files.addSearchPath(PX_ASSET_DIR);
    }
    px::Files files;
    px::Log log;
    px::TextureCache textures;
    px::SpriteFrameCache frames;
    px::ArmatureDataManager armatures;
    px::FontCache fonts;
};

TEST_F(PackTest, EveryListedFileIsInThePack) {
    std::vector<std::string> missing;
    for (const std::string& path : manifest().allFiles())
        if (!std::filesystem::is_regular_file(std::filesystem::path(PX_ASSET_DIR) / path))
            missing.push_back(path);
    // The message is evaluated only when the expectation fails, so front() is never called on an
    // empty list.
    EXPECT_TRUE(missing.empty()) << missing.size() << " missing, first: " << missing.front();
}

TEST_F(PackTest, PicturesDecode) {
    for (const bake::PictureEntry& picture : manifest().pictures) {
        const px::TexturePtr texture = textures.get(picture.path);
        ASSERT_TRUE(texture);
        EXPECT_FALSE(texture->isPlaceholder()) << picture.path;
        EXPECT_GT(texture->width(), 0) << picture.path;
        // Each picture is dropped once checked, so the test does not need the whole pack decoded
        // at the same time.
        textures.remove(picture.path);
    }
    // Reading the log at the end also catches a warning from a picture that passed the checks
    // above.
    EXPECT_TRUE(complaints(log).empty()) << complaints(log).front();
}

TEST_F(PackTest, SheetsHoldEveryListedFrameInsideTheirPicture) {
    for (const bake::SheetEntry& sheet : manifest().sheets) {
        // The sheet must load before its frames are looked up by name. On failure the last
        // complaint is shown, as the one nearest to the failed call.
        ASSERT_TRUE(frames.addSpriteFramesWithFile(sheet.plist))
            << sheet.plist << ": " << (complaints(log).empty() ? "" : complaints(log).back());
        for (const bake::PictureEntry& listed : sheet.frames) {
            const px::SpriteFramePtr frame = frames.frame(listed.path);
            ASSERT_TRUE(frame) << sheet.plist << " lacks " << listed.path;
            EXPECT_FALSE(frame->placeholder || frame->texture->isPlaceholder()) << listed.path;
            const px::Rect& r = frame->rect;
            // The far edges may touch the picture's border: in a picture 256 wide, a frame at x
            // 192 with width 64 has maxX 256 and passes, while one starting at 193 fails.
            EXPECT_TRUE(r.size.width > 0 && r.size.height > 0 && r.minX() >= 0 && r.minY() >= 0 &&
                        r.maxX() <= frame->texture->width() && r.maxY() <= frame->texture->height())
                << listed.path << " lies outside " << sheet.png;
        }
        // Unloading the sheet before the next one is read keeps its frames from answering for a
        // later sheet that lacks a frame of the same name.
        frames.removeSpriteFramesFromFile(sheet.plist);
        textures.remove(sheet.png);
    }
    EXPECT_TRUE(complaints(log).empty()) << complaints(log).front();
}

TEST_F(PackTest, ArmaturesHaveEveryMovementWithItsLengthAndLoopFlag) {
    for (const bake::ExportEntry& entry : manifest().exports) {
        // Loading an export is expected to bring in its sheets as well; the next check confirms
        // that, and the display lookups further down depend on it.
        ASSERT_TRUE(armatures.addArmatureFileInfo(entry.path))
            << entry.path << ": " << (complaints(log).empty() ? "" : complaints(log).back());
        for (const std::string& sheet : entry.sheets) EXPECT_TRUE(frames.isLoaded(sheet)) << sheet;
        for (const bake::ArmatureEntry& listed : entry.armatures) {
            const px::ArmatureData* data = armatures.armature(listed.name);
            ASSERT_TRUE(data) << entry.path << " has no armature " << listed.name;
            // Every picture a bone can show is looked up, not just its first, so a frame used only
            // in the middle of a movement is covered too.
            for (const px::BoneData& bone : data->bones)
                for (const std::string& display : bone.displays)
                    EXPECT_TRUE(frames.frame(display))
                        << listed.name << " shows the unknown frame " << display;
            for (const bake::MovementEntry& wanted : listed.movements) {
                const px::MovementData* movement = data->movement(wanted.name);
                ASSERT_TRUE(movement) << listed.name << " lacks " << wanted.name;
                // Loop flag and length must match the manifest exactly. The test of awaited
                // movements reads only the manifest, so this comparison is what ties its results
                // to the baked data.
                EXPECT_EQ(movement->loop, wanted.loop) << listed.name << "/" << wanted.name;
                EXPECT_EQ(movement->frames, wanted.frames) << listed.name << "/" << wanted.name;
            }
        }
        armatures.removeArmatureFileInfo(entry.path);
        // Textures are removed by picture path while an export names its sheets, so the manifest
        // is asked for the png that belongs to each sheet.
        for (const std::string& sheet : entry.sheets) textures.remove(manifest().sheet(sheet)->png);
    }
    EXPECT_TRUE(complaints(log).empty()) << complaints(log).front();
}

TEST_F(PackTest, FontsLoadWithTheirGlyphs) {
    for (const bake::FontEntry& font : manifest().fonts) {
        // The three loaders return references; keeping the address lets the same checks run on
        // whichever kind was loaded.
        px::Font* loaded = nullptr;
        switch (font.kind) {
            case bake::FontEntry::Kind::BitmapFont:
                loaded = &fonts.bitmapFont(font.path);
                break;
            case bake::FontEntry::Kind::TrueType:
                loaded = &fonts.systemFont(font.path, 22);
                break;
            case bake::FontEntry::Kind::CharMap:
                // For a character map, the cell size and first character come from the manifest
                // entry, so a wrong value there shows up as missing or empty digits below.
                loaded = &fonts.charMap(font.path, font.cellWidth, font.cellHeight, font.firstChar);
                break;
        }
        ASSERT_FALSE(loaded->placeholder) << font.path;
        EXPECT_GT(loaded->lineHeight(), 0) << font.path;
        for (const char32_t digit : U"0123456789") {
            // Looping over a string literal also visits its closing zero, which is not a digit and
            // needs no glyph.
            if (digit == 0) continue;
            const px::Glyph* glyph = loaded->glyph(digit);
            ASSERT_TRUE(glyph) << font.path << " lacks a digit";
            // A glyph may exist and still be useless: without width it draws nothing, and without
            // advance the next character would land on top of it.
            EXPECT_GT(glyph->source.size.width, 0) << font.path;
            EXPECT_GT(glyph->advance, 0) << font.path;
        }
    }
    EXPECT_TRUE(complaints(log).empty()) << complaints(log).front();
}

TEST_F(PackTest, ParticleDescriptionsParseAndNameAPictureOfThePack) {
    for (const bake::ParticleEntry& particle : manifest().particles) {
        px::ParticleConfig config;
        std::string error;
        ASSERT_TRUE(px::parseParticlePlist(readText(std::filesystem::path(PX_ASSET_DIR) / particle.path),
                                           config, error))
            << particle.path << ": " << error;
        EXPECT_GT(config.maxParticles, 0);
        // The description names its picture relative to its own directory. The two parts are
        // joined without adding a separator, so directoryOf has to supply the slash: "a/b.plist"
        // naming "c.png" must give "a/c.png".
        const std::string texture = px::Files::directoryOf(particle.path) + config.textureFile;
        EXPECT_EQ(texture, particle.texture);
        EXPECT_FALSE(textures.get(texture)->isPlaceholder()) << texture;
    }
}

// The game moves on when these movements complete; a looping one would
// never report completion and the screen would stall. Some must also last
// longer than a timer that replaces them.
TEST(ManifestMovements, MovementsTheGameWaitsForCompleteInTime) {
    // The bound is strict: 0 asks for at least one frame, and the 3 of "Stop1" for at least four.
    // Three frames are 0.05 s at 60 frames a second, so a three-frame movement could complete just
    // as its timer fires.
    struct Waited {
        const char* armature;
        const char* movement;
        int moreThanFrames;  // must not complete sooner
    };
    const Waited waited[] = {
        {"Anime", "Start", 0},      {"Anime", "Reg", 0},        {"Anime", "Mimi", 0},
        {"Anime", "Stop1", 3},  // replaced by "Mimi" 0.05 s after it starts, without completing
        {"Koneko_CHR", "Roll", 0},  {"Koneko_CHR", "Flash", 0}, {"Haretsu_CHR", "Animation4", 0},
        {"Achive_CHR", "Open", 0},  {"Tere_CHR", "hoho", 0},    {"Topflash_CHR", "flash", 0},
        {"Bigneko_CHR", "move", 0}, {"Bigneko_CHR", "Talk", 0}, {"Bigneko_CHR", "Stop", 0},
        {"Kira0_CHR", "kira_w", 0}, {"Kira0_CHR", "kira_y", 0}, {"Kira0_CHR", "kira_b", 0},
        {"Kira0_CHR", "kira_g", 0},
    };
    // Returns the first armature of that name in any export, or null. The pointer refers into the
    // shared manifest and needs no owner.
    const auto find = [](const std::string& armature) -> const bake::ArmatureEntry* {
        for (const bake::ExportEntry& e : manifest().exports)
            for (const bake::ArmatureEntry& a : e.armatures)
                if (a.name == armature) return &a;
        return nullptr;
    };
    for (const Waited& w : waited) {
        const bake::ArmatureEntry* a = find(w.armature);
        // The armature is tested before its movement, so an unknown name fails here instead of
        // being dereferenced; the two checks after it rely on both being present.
        ASSERT_TRUE(a && a->movement(w.movement)) << w.armature << "/" << w.movement;
        EXPECT_FALSE(a->movement(w.movement)->loop) << w.armature << "/" << w.movement;
        EXPECT_GT(a->movement(w.movement)->frames, w.moreThanFrames) << w.armature << "/" << w.movement;
    }
    // Every cat: the idle cycle, the stroke and the docking hand over on completion.
    for (const bake::CatEntry& cat : manifest().cats) {
        const bake::ArmatureEntry* a = find(cat.armature);
        ASSERT_TRUE(a) << cat.armature;
        for (const char* m :
             {"Stand", "Mimil_roll", "Koneko", "Minir_roll", "Mimi", "Jitabata", "Touch", "Docking"}) {
            ASSERT_TRUE(a->movement(m)) << cat.armature << "/" << m;
            EXPECT_FALSE(a->movement(m)->loop) << cat.armature << "/" << m;
        }
        // "Stop" only has to exist. Its loop flag is left open, unlike those of the movements
        // above.
        EXPECT_TRUE(a->movement("Stop")) << cat.armature;
    }
}

// Little-endian fields of a RIFF header.
std::uint32_t le(const std::vector<std::uint8_t>& b, std::size_t at, int bytes) {
    // Bytes are taken from the highest address down, each pushing the earlier ones up by eight
    // bits: the bytes 02 01 give 1, then 1 * 256 + 2 = 258. At most four bytes fit, and the caller
    // must make sure they all lie inside the vector.
    std::uint32_t v = 0;
    for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | b[at + static_cast<std::size_t>(i)];
    return v;
}

TEST_F(PackTest, SoundsAreAudibleFilesOfTheFormatTheirNameSays) {
    for (const bake::SoundEntry& sound : manifest().sounds) {
        const auto bytes = readBytes(std::filesystem::path(PX_ASSET_DIR) / sound.path);
        // The size check also guards the fixed header offsets read below, so it must stop the test
        // rather than merely record a failure.
        ASSERT_GT(bytes.size(), 1000u) << sound.path;
        if (sound.path.ends_with(".wav")) {
            ASSERT_EQ(std::string(bytes.begin(), bytes.begin() + 4), "RIFF") << sound.path;
            EXPECT_EQ(std::string(bytes.begin() + 8, bytes.begin() + 12), "WAVE") << sound.path;
            // The fixed offsets assume the plain 44-byte WAVE header: format tag at 20, bits per
            // sample at 34, data length at 40, samples from 44.
            EXPECT_EQ(le(bytes, 20, 2), 1u) << sound.path << " is not PCM";
            EXPECT_EQ(le(bytes, 34, 2), 16u) << sound.path;
            const std::uint32_t dataBytes = le(bytes, 40, 4);
            // Equality means nothing follows the samples: 2000 data bytes need a file of exactly
            // 2044. An extra chunk would break the fixed offsets and fails here.
            ASSERT_EQ(dataBytes + 44, bytes.size()) << sound.path;
            int peak = 0;
            // The 16-bit value is made signed first, so FE FF counts as -2 and not 65534. Widening
            // to int before abs lets -32768 become 32768. Channels are not told apart; the loudest
            // sample of any counts.
            for (std::size_t i = 44; i + 1 < bytes.size(); i += 2)
                peak = std::max(peak, std::abs(static_cast<int>(static_cast<std::int16_t>(le(bytes, i, 2)))));
            EXPECT_GT(peak, 8000) << sound.path << " is (nearly) silent";
        } else {
            ASSERT_TRUE(sound.path.ends_with(".mp3")) << sound.path;
            // An MPEG audio frame header first (no ID3 tag), carrying LAME's Info frame.
            EXPECT_EQ(bytes[0], 0xFF) << sound.path;
            // A frame header begins with eleven set bits: the whole first byte and the top three
            // of the second. The other five bits vary with the format, so FB passes once masked to
            // E0.
            EXPECT_EQ(bytes[1] & 0xE0, 0xE0) << sound.path;
            // The Info mark sits just behind the first frame's header and side information, so the
            // opening 200 bytes are enough. Searching the whole file could match audio data by
            // chance.
            const auto headLength = static_cast<std::ptrdiff_t>(std::min<std::size_t>(bytes.size(), 200));
            const std::string head(bytes.begin(), bytes.begin() + headLength);
            EXPECT_NE(head.find("Info"), std::string::npos) << sound.path << " has no gapless Info frame";
        }
    }
}

TEST_F(PackTest, CreditsPageNamesEveryBundledLicence) {
    // The search is for exact text, case included, so a phrase split by a tag or line break in the
    // page counts as missing.
    const std::string html = readText(std::filesystem::path(PX_ASSET_DIR) / "html/copyright.html");
    for (const char* needle : {"IPA Font License Agreement v1.0", "SIL OPEN FONT LICENSE Version 1.1",
                               "Liberation Sans", "SDL2", "SQLite", "stb", "nlohmann-json", "pugixml", "LAME",
                               "cairo", "pango", "zlib", "MIT", "<meta charset=\"utf-8\">"})
        EXPECT_NE(html.find(needle), std::string::npos) << needle;
}

// The texts of the game: the string literals of its sources (comments
// skipped) and the cat names. Decoded to code points.
std::u32string decode(const std::string& s) {
    // The lead byte gives the sequence length n and the mask for its own bits. For E3 81 82, n is
    // 3 and the mask 0F leaves 3; adding six bits at a time gives C1, then 3042. Input is expected
    // to be UTF-8; a sequence cut off at the end stops at the last byte.
    std::u32string out;
    for (std::size_t i = 0; i < s.size();) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        const int n = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
        char32_t cp = n == 1 ? c : c & (0xFF >> (n + 1));
        for (int k = 1; k < n && i + static_cast<std::size_t>(k) < s.size(); ++k)
            cp = (cp << 6) | (static_cast<unsigned char>(s[i + static_cast<std::size_t>(k)]) & 0x3F);
        out += cp;
        i += static_cast<std::size_t>(n);
    }
    return out;
}

std::set<char32_t> charactersOfGameTexts() {
    std::set<char32_t> chars;
    const std::filesystem::path root(PX_GAME_SOURCE_DIR);
    // Without the source directory only the cat names are collected.
    if (std::filesystem::is_directory(root)) {
        for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
            const auto ext = entry.path().extension();
            if (!entry.is_regular_file() || (ext != ".cpp" && ext != ".h")) continue;
            const std::string src = readText(entry.path());
            for (std::size_t i = 0; i < src.size(); ++i) {
                // This is a small scanner, not a full parser. Each branch consumes its whole
                // construct, so a quote inside a comment opens no literal and a "//" inside a
                // string starts no comment.
                if (src.compare(i, 2, "//") == 0) {
                    i = src.find('\n', i);
                } else if (src.compare(i, 2, "/*") == 0) {
                    // The search stops on the star; one step more reaches the slash, and the
                    // loop's own step then leaves the comment.
                    i = src.find("*/", i);
                    if (i != std::string::npos) ++i;
                } else if (src[i] == '\'' &&
                           (i == 0 || !std::isdigit(static_cast<unsigned char>(src[i - 1])))) {
                    // Skipping character literals keeps '"' from opening a string. The search
                    // starts behind the character, or behind an escaped one, so the middle quote
                    // of '\'' is not taken for the end. A quote after a digit is a separator, as
                    // in 1'000, and is passed over.
                    i = src.find('\'', i + (src[i + 1] == '\\' ? 3 : 2));
                } else if (src[i] == '"') {
                    std::string literal;
                    for (++i; i < src.size() && src[i] != '"'; ++i) {
                        if (src[i] == '\\')
                            ++i;  // an escape: its letter is not a text character
                        else
                            literal += src[i];
                    }
                    // The literal is gathered as bytes and decoded as a whole, because one
                    // character may span several of them.
                    for (const char32_t c : decode(literal)) chars.insert(c);
                }
                // A search that ran to the end of the file leaves npos in i. Without this exit the
                // loop's increment would wrap it to 0 and scan the file again forever.
                if (i == std::string::npos) break;
            }
        }
    }
    for (const bake::CatEntry& cat : manifest().cats)
        for (const char32_t c : decode(cat.name)) chars.insert(c);
    return chars;
}

TEST_F(PackTest, BitmapFontCoversEveryCharacterOfTheGameTexts) {
    px::Font& font = fonts.bitmapFont("fonts/font.fnt");
    ASSERT_FALSE(font.placeholder);
    std::string missing;
    std::size_t checked = 0;
    for (const char32_t c : charactersOfGameTexts()) {
        // Control characters such as line breaks are not drawn and need no glyph.
        if (c < 0x20) continue;
        ++checked;
        if (!font.glyph(c))
            missing += " U+" + [&] {
                std::ostringstream hex;
                // The cast makes the stream print the code point as a number; U+3042 then appears
                // in the message as 3042.
                hex << std::hex << std::uppercase << static_cast<unsigned long>(c);
                return hex.str();
            }();
    }
    // This lower bound keeps the test from passing on an empty set if the collecting of texts
    // breaks.
    EXPECT_GT(checked, 100u);  // the cat names alone hold more
    EXPECT_TRUE(missing.empty()) << "no glyph for" << missing;
}

// The glyph of "0" composes to the white fill inside and the warm outline
// around it; the page holds two bytes a pixel.
TEST_F(PackTest, BitmapFontPagesAreTwoToneWithAWhiteFillAndAWarmOutline) {
    px::Font& font = fonts.bitmapFont("fonts/font.fnt");
    const px::Glyph* zero = font.glyph(U'0');
    ASSERT_TRUE(zero && zero->texture);
    ASSERT_TRUE(zero->texture->isTwoTone());
    EXPECT_EQ(zero->texture->outlineColour(), (px::Color3B{34, 24, 16}));
    const px::Image& page = zero->texture->image();
    EXPECT_EQ(page.format, px::PixelFormat::GreyAlpha8);
    bool sawFill = false, sawOutline = false;
    // The box is in pixels of the page, and its far edges are excluded, so the loops do not read
    // into a neighbouring glyph.
    const px::Rect box = zero->source;
    for (int y = static_cast<int>(box.minY()); y < static_cast<int>(box.maxY()); ++y) {
        for (int x = static_cast<int>(box.minX()); x < static_cast<int>(box.maxX()); ++x) {
            const px::Color4B c = px::composeTwoTone(page.at(x, y), zero->texture->outlineColour());
            // One matching pixel of each kind is enough. The fill must be fully opaque white,
            // while the outline may have alpha from 201 up but needs its exact colour, so blended
            // edge pixels count for neither.
            sawFill |= c == px::Color4B{255, 255, 255, 255};
            sawOutline |= c.a > 200 && c.r == 34 && c.g == 24 && c.b == 16;
        }
    }
    EXPECT_TRUE(sawFill);
    EXPECT_TRUE(sawOutline);
}

}  // namespace
