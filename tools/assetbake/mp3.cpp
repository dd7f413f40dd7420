// PCM WAV and MP3 (LAME) encoding of mono float samples in [-1, 1].
// Both are deterministic: no time stamps, no ID3 tags; the MP3 carries a
// LAME "Info" frame so decoders that honour it trim the encoder delay and
// padding (loops stay gapless).
#include <lame/lame.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <stdexcept>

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

std::vector<std::uint8_t> encodeMp3(const std::vector<float>& mono, int sampleRate) {
    const std::unique_ptr<lame_global_flags, int (*)(lame_global_flags*)> lame(lame_init(), lame_close);
    if (!lame) throw std::runtime_error("LAME failed to start");
    lame_set_num_channels(lame.get(), 1);
    lame_set_in_samplerate(lame.get(), sampleRate);
    lame_set_out_samplerate(lame.get(), sampleRate);
    lame_set_mode(lame.get(), MONO);
    lame_set_VBR(lame.get(), vbr_off);
    lame_set_brate(lame.get(), 128);
    lame_set_quality(lame.get(), 2);
    lame_set_bWriteVbrTag(lame.get(), 1);
    lame_set_write_id3tag_automatic(lame.get(), 0);
    if (lame_init_params(lame.get()) < 0) throw std::runtime_error("LAME rejected the encoder settings");

    std::vector<short> pcm(mono.size());
    std::transform(mono.begin(), mono.end(), pcm.begin(), toPcm16);
    std::vector<std::uint8_t> out(mono.size() * 5 / 4 + 7200 + 16384);
    const int written = lame_encode_buffer(lame.get(), pcm.data(), pcm.data(), static_cast<int>(pcm.size()),
                                           out.data(), static_cast<int>(out.size()));
    if (written < 0) throw std::runtime_error("LAME failed to encode (" + std::to_string(written) + ")");
    const int flushed =
        lame_encode_flush(lame.get(), out.data() + written, static_cast<int>(out.size()) - written);
    if (flushed < 0) throw std::runtime_error("LAME failed to flush (" + std::to_string(flushed) + ")");
    out.resize(static_cast<std::size_t>(written + flushed));

    // The first frame is a placeholder for the Info tag (delay, padding, length).
    std::vector<std::uint8_t> tag(4096);
    const std::size_t tagSize = lame_get_lametag_frame(lame.get(), tag.data(), tag.size());
    if (tagSize > tag.size() || tagSize > out.size()) throw std::runtime_error("LAME tag frame does not fit");
    std::copy_n(tag.begin(), tagSize, out.begin());
    return out;
}

}  // namespace bake
