// PCM WAV and MP3 (LAME) encoding of mono float samples in [-1, 1].
// Both are deterministic: no time stamps, no ID3 tags; the MP3 carries a
// LAME "Info" frame so decoders that honour it (mpg123 under the desktop
// mixer, the browsers' decoders) trim the encoder delay and padding. A loop
// is encoded between copies of its own end and start, and the Info frame
// tells the decoder to trim those too: its first and last samples then come
// out as they went in, with no fade from or into silence at the join.
#include <lame/lame.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <stdexcept>
#include <string>

#include "steps.h"

namespace bake {
namespace {

void put16(std::vector<std::uint8_t>& out, std::uint32_t v) {
    out.push_back(static_cast<std::uint8_t>(v & 0xff));
    out.push_back(static_cast<std::uint8_t>((v >> 8) & 0xff));
}

void put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    put16(out, v & 0xffff);
    put16(out, v >> 16);
}

void putTag(std::vector<std::uint8_t>& out, const char* tag) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(tag[i]));
}

std::int16_t toPcm16(float v) {
    return static_cast<std::int16_t>(std::lround(std::clamp(v, -1.f, 1.f) * 32767.f));
}

}  // namespace

std::vector<std::uint8_t> encodeWav(const std::vector<float>& mono, int sampleRate) {
    const auto dataBytes = static_cast<std::uint32_t>(mono.size() * 2);
    std::vector<std::uint8_t> out;
    out.reserve(44 + dataBytes);
    putTag(out, "RIFF");
    put32(out, 36 + dataBytes);
    putTag(out, "WAVE");
    putTag(out, "fmt ");
    put32(out, 16);
    put16(out, 1);  // PCM
    put16(out, 1);  // mono
    put32(out, static_cast<std::uint32_t>(sampleRate));
    put32(out, static_cast<std::uint32_t>(sampleRate) * 2);
    put16(out, 2);   // block align
    put16(out, 16);  // bits per sample
    putTag(out, "data");
    put32(out, dataBytes);
    for (const float v : mono) put16(out, static_cast<std::uint16_t>(toPcm16(v)));
    return out;
}

namespace {

// Samples of context fed around a loop on either side: more than the reach
// of the encoder's filter bank and overlapping windows, so the codec sees the
// loop's end before its start and its start after its end, as a player does.
constexpr int kLoopContext = 1152;

std::uint16_t crc16(const std::uint8_t* bytes, std::size_t count) {
    std::uint16_t crc = 0;
    for (std::size_t i = 0; i < count; ++i) {
        crc ^= bytes[i];
        for (int bit = 0; bit < 8; ++bit) crc = (crc & 1) ? (crc >> 1) ^ 0xA001 : crc >> 1;
    }
    return crc;
}

// Adds `extra` samples to the start delay and to the end padding the LAME
// extension of the Info frame reports (and renews the tag's checksum), so a
// gapless decoder skips the context around a loop as it skips the encoder's
// own delay. The layout is checked against LAME's own checksum first.
void widenGaplessTrim(std::vector<std::uint8_t>& frame, int extra) {
    const std::string text(frame.begin(), frame.end());
    const std::size_t info = text.find("Info");
    const std::size_t lame =
        info == std::string::npos ? info : info + 120;  // after flags, counts, TOC, quality
    if (lame == std::string::npos || lame + 36 > frame.size() || text.compare(lame, 4, "LAME") != 0)
        throw std::runtime_error("LAME wrote an Info frame without its LAME extension");
    const std::size_t crcAt = lame + 34;
    if (crc16(frame.data(), crcAt) != ((frame[crcAt] << 8) | frame[crcAt + 1]))
        throw std::runtime_error("the LAME extension's checksum does not match its layout");
    std::uint8_t* trim = frame.data() + lame + 21;  // 12 bits delay, 12 bits padding
    const int delay = (trim[0] << 4 | trim[1] >> 4) + extra;
    const int padding = ((trim[1] & 0x0f) << 8 | trim[2]) + extra;
    if (delay > 0xfff || padding > 0xfff)
        throw std::runtime_error("loop context exceeds the Info frame's trim");
    trim[0] = static_cast<std::uint8_t>(delay >> 4);
    trim[1] = static_cast<std::uint8_t>((delay & 0x0f) << 4 | padding >> 8);
    trim[2] = static_cast<std::uint8_t>(padding & 0xff);
    const std::uint16_t crc = crc16(frame.data(), crcAt);
    frame[crcAt] = static_cast<std::uint8_t>(crc >> 8);
    frame[crcAt + 1] = static_cast<std::uint8_t>(crc & 0xff);
}

// The samples LAME is given: a loop is wrapped in its own end and start.
// `undo` cancels the gain LAME applies on its own (it turns mono down by
// 5 %), so the sounds keep the loudness they were levelled to.
std::vector<float> encoderInput(const std::vector<float>& mono, bool loop, float undo) {
    const std::size_t context = loop ? std::min<std::size_t>(kLoopContext, mono.size()) : 0;
    std::vector<float> pcm;
    pcm.reserve(mono.size() + 2 * context);
    pcm.insert(pcm.end(), mono.end() - static_cast<std::ptrdiff_t>(context), mono.end());
    pcm.insert(pcm.end(), mono.begin(), mono.end());
    pcm.insert(pcm.end(), mono.begin(), mono.begin() + static_cast<std::ptrdiff_t>(context));
    for (float& v : pcm) v = std::clamp(v * undo, -1.f, 1.f);
    return pcm;
}

}  // namespace

std::vector<std::uint8_t> encodeMp3(const std::vector<float>& mono, int sampleRate, bool loop) {
    const std::unique_ptr<lame_global_flags, int (*)(lame_global_flags*)> lame(lame_init(), lame_close);
    if (!lame) throw std::runtime_error("LAME failed to start");
    lame_set_num_channels(lame.get(), 1);
    lame_set_in_samplerate(lame.get(), sampleRate);
    lame_set_out_samplerate(lame.get(), sampleRate);
    lame_set_mode(lame.get(), MONO);
    lame_set_VBR(lame.get(), vbr_off);
    // Effects are short and often noisy: at 192 kbit/s their clicks keep their
    // shape (at 128 a rattle's peaks overshoot by 2 dB); music needs less.
    lame_set_brate(lame.get(), loop ? 128 : 192);
    // The long music loops take LAME's standard search (4x faster than its
    // thorough one, which only the short effects can afford at bake time).
    lame_set_quality(lame.get(), loop ? 5 : 2);
    lame_set_bWriteVbrTag(lame.get(), 1);
    lame_set_write_id3tag_automatic(lame.get(), 0);
    if (lame_init_params(lame.get()) < 0) throw std::runtime_error("LAME rejected the encoder settings");

    const std::vector<float> pcm = encoderInput(mono, loop, 1.0f / lame_get_scale(lame.get()));
    std::vector<std::uint8_t> out(pcm.size() * 5 / 4 + 7200 + 16384);
    const int written =
        lame_encode_buffer_ieee_float(lame.get(), pcm.data(), pcm.data(), static_cast<int>(pcm.size()),
                                      out.data(), static_cast<int>(out.size()));
    if (written < 0) throw std::runtime_error("LAME failed to encode (" + std::to_string(written) + ")");
    const int flushed =
        lame_encode_flush(lame.get(), out.data() + written, static_cast<int>(out.size()) - written);
    if (flushed < 0) throw std::runtime_error("LAME failed to flush (" + std::to_string(flushed) + ")");
    out.resize(static_cast<std::size_t>(written) + static_cast<std::size_t>(flushed));

    // The first frame is a placeholder for the Info tag (delay, padding, length).
    std::vector<std::uint8_t> tag(4096);
    const std::size_t tagSize = lame_get_lametag_frame(lame.get(), tag.data(), tag.size());
    if (tagSize > tag.size() || tagSize > out.size()) throw std::runtime_error("LAME tag frame does not fit");
    tag.resize(tagSize);
    if (loop) widenGaplessTrim(tag, static_cast<int>(pcm.size() - mono.size()) / 2);
    std::copy(tag.begin(), tag.end(), out.begin());
    return out;
}

}  // namespace bake
