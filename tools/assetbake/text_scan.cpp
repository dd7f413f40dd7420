// Which characters the bitmap font must hold: everything the game can put
// on screen through it. The game's texts are its string literals, so those
// are scanned at bake time; a fixed base set covers numbers, names typed by
// nobody and the texts of screens still being written.
#include <cctype>
#include <fstream>
#include <sstream>
#include <system_error>

#include "px/utf8.h"
#include "steps.h"

namespace bake {
namespace {

using px::decodeUtf8;
using px::encodeUtf8;

// Common kanji beyond the game's own texts (education-level set, abridged),
// so later texts rarely miss a glyph.
constexpr const char* kCommonKanji =
    "一二三四五六七八九十百千万億兆円年月日時分秒週今前後上下左右中外内大小長短高低新古"
    "多少早遅強弱明暗白黒赤青黄緑紫茶金銀銅色音楽歌声話語読書字文本紙手足目耳口鼻顔頭体心"
    "力気電光熱火水木土石山川海空雨雪風雲雷星太陽天地国町村市家室店駅道車船飛行機電車自動"
    "人子女男父母兄弟姉妹友名前私僕君彼方何誰所場物事品数量回個匹枚台機棟件番号順位度点"
    "見聞言思知分考教習学校生先毎々始終開閉入出来去帰走歩止待持取使作造買売払得失貸借送"
    "受通過進戻押引切続選決定変化換交替消表示設置更新保存記録初期全部半以上未満最高低値"
    "画面像図鑑集積実績報酬動作操説明遊方法注意確認完了成功失敗不可能可能続行中止終了再開"
    "発電所施設宇宙惑星雷神太鼓風船作業帽子衣服靴鈴玉猫犬鳥魚虫花草葉森林竹桜梅松菊夏冬"
    "春秋朝昼夜夕晩節祭正月元旦誕生結婚卒業入学運動会敬老子供母父日曜火水木金土祝休暇旅"
    "愛恋好嫌楽苦悲喜怒笑泣驚困安心配幸福運勝負戦争平和王様姫神仏鬼魔法術師医者警官消防"
    "料理食飲米肉魚菜果茶酒甘辛塩糖味温冷暖寒暑熱冷涼乾湿晴曇期間限定特別普通無料有料価"
    "格税込得割引増減加倍率量率値段購入販売商品在庫追加削除保護秘密登録接続送信受信共有";

void addRange(std::set<char32_t>& out, char32_t first, char32_t last) {
    for (char32_t c = first; c <= last; ++c) out.insert(c);
}

void addText(std::set<char32_t>& out, const std::u32string& text) {
    for (const char32_t c : text)
        if (c >= 0x20 && c != 0x7f) out.insert(c);
}

// Reads one escape after a backslash; returns the code point or -1 to skip.
long readEscape(const std::string& s, std::size_t& i) {
    const char c = s[i++];
    switch (c) {
        case 'n':
        case 't':
        case 'r':
        case '0':
            return -1;  // control characters are not drawn
        case 'x': {
            long v = 0;
            while (i < s.size() && std::isxdigit(static_cast<unsigned char>(s[i])))
                v = v * 16 + std::stol(std::string(1, s[i++]), nullptr, 16);
            return v < 0x20 ? -1 : v;
        }
        case 'u':
        case 'U': {
            const std::size_t digits = c == 'u' ? 4 : 8;
            if (i + digits > s.size()) return -1;
            const long v = std::stol(s.substr(i, digits), nullptr, 16);
            i += digits;
            return v;
        }
        default:
            return static_cast<unsigned char>(c);
    }
}

}  // namespace

std::vector<std::u32string> stringLiterals(const std::string& s) {
    std::vector<std::u32string> out;
    for (std::size_t i = 0; i < s.size(); ++i) {
        const char c = s[i];
        if (c == '/' && i + 1 < s.size() && s[i + 1] == '/') {  // line comment
            i = s.find('\n', i);
            if (i == std::string::npos) break;
        } else if (c == '/' && i + 1 < s.size() && s[i + 1] == '*') {  // block comment
            i = s.find("*/", i + 2);
            if (i == std::string::npos) break;
            ++i;
        } else if (c == '\'' && i > 0 && std::isdigit(static_cast<unsigned char>(s[i - 1]))) {
            continue;            // digit separator (1'000)
        } else if (c == '\'') {  // character literal: skip it, '"' must not open a string
            for (++i; i < s.size() && s[i] != '\''; ++i)
                if (s[i] == '\\') ++i;
        } else if (c == 'R' && i + 1 < s.size() && s[i + 1] == '"') {  // raw string R"delim(...)delim"
            const std::size_t open = s.find('(', i + 2);
            if (open == std::string::npos) break;
            const std::string end = ")" + s.substr(i + 2, open - i - 2) + "\"";
            const std::size_t close = s.find(end, open);
            if (close == std::string::npos) break;
            out.push_back(decodeUtf8(s.substr(open + 1, close - open - 1)));
            i = close + end.size() - 1;
        } else if (c == '"') {
            std::string bytes;
            std::u32string extra;
            for (++i; i < s.size() && s[i] != '"' && s[i] != '\n'; ++i) {
                if (s[i] != '\\') {
                    bytes += s[i];
                    continue;
                }
                ++i;
                if (i >= s.size()) break;
                const long v = readEscape(s, i);
                --i;
                if (v >= 0) bytes += encodeUtf8(static_cast<char32_t>(v));
            }
            out.push_back(decodeUtf8(bytes));
        }
    }
    return out;
}

std::set<char32_t> gatherCharacters(const std::filesystem::path& textRoot) {
    std::set<char32_t> chars;
    addRange(chars, 0x20, 0x7E);      // ASCII
    addRange(chars, 0x3000, 0x303F);  // CJK punctuation: 、。「」【】～
    addRange(chars, 0x3041, 0x3096);  // hiragana
    addRange(chars, 0x309B, 0x309F);
    addRange(chars, 0x30A0, 0x30FF);  // katakana incl. ー and ・
    addRange(chars, 0xFF01, 0xFF5E);  // full-width ASCII: ＋！？０..９
    for (const char32_t c : {U'…', U'※', U'○', U'●', U'×', U'÷', U'♪', U'☆', U'★',  U'♥',  U'→', U'←',
                             U'↑', U'↓', U'Ⅱ', U'Ⅲ', U'“', U'”', U'‘', U'’', U'・', U'￥', U'〜'})
        chars.insert(c);
    addText(chars, decodeUtf8(kCommonKanji));

    std::error_code ec;
    if (textRoot.empty() || !std::filesystem::is_directory(textRoot, ec)) return chars;
    std::vector<std::filesystem::path> files;
    for (auto it = std::filesystem::recursive_directory_iterator(textRoot, ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
        const auto ext = it->path().extension();
        if (it->is_regular_file() && (ext == ".cpp" || ext == ".h")) files.push_back(it->path());
    }
    for (const auto& file : files) {
        std::ifstream in(file, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        for (const std::u32string& literal : stringLiterals(text.str())) addText(chars, literal);
    }
    return chars;
}

}  // namespace bake
