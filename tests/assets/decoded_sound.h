// A baked sound read back as a player hears it: WAV samples as stored, MP3
// through libmpg123 with its default (gapless) settings, which is what the
// desktop mixer decodes music with.
#pragma once

#include <mpg123.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace sound_test {

// Turns a sound file into mono floats and a sample rate. decode() sends the exact extension ".mp3"
// to libmpg123 and everything else to the WAV reader, and both throw std::runtime_error when they
// cannot read the file.
struct Decoded {
    std::vector<float> samples;  // mono, [-1, 1]
    long rate = 0;
};

// Expects a 44-byte header followed by 16-bit mono samples.
inline Decoded decodeWav(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    const std::vector<std::uint8_t> b{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (b.size() < 44) throw std::runtime_error(path.string() + " is no WAV file");
    const auto le = [&](std::size_t at, int bytes) {
        std::uint32_t v = 0;
        // Goes from the highest byte down: the bytes 22 56 (hex) give 0x5622, which is 22050.
        for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | b[at + static_cast<std::size_t>(i)];
        return v;
    };
    Decoded out;
    out.rate = le(24, 4);
    // A single byte left at the end is ignored. The cast to int16 restores the sign, so the bytes
    // FF FF are -1 and not 65535.
    for (std::size_t i = 44; i + 1 < b.size(); i += 2)
        out.samples.push_back(static_cast<float>(static_cast<std::int16_t>(le(i, 2))) / 32768.f);
    return out;
}

inline Decoded decodeMp3(const std::filesystem::path& path) {
    int error = MPG123_OK;
    const std::unique_ptr<mpg123_handle, void (*)(mpg123_handle*)> mh(mpg123_new(nullptr, &error),
                                                                      mpg123_delete);
    if (!mh) throw std::runtime_error("mpg123 failed to start");
    // Clears the accepted formats so that only mono float remains; the cast of the byte buffer
    // below relies on it.
    mpg123_format_none(mh.get());
    for (const long rate : {44100L, 22050L, 48000L})
        mpg123_format(mh.get(), rate, MPG123_MONO, MPG123_ENC_FLOAT_32);
    mpg123_param(mh.get(), MPG123_ADD_FLAGS, MPG123_QUIET, 0.0);
    if (mpg123_open(mh.get(), path.c_str()) != MPG123_OK)
        throw std::runtime_error("mpg123 cannot open " + path.string());
    Decoded out;
    int channels = 0, encoding = 0;
    mpg123_getformat(mh.get(), &out.rate, &channels, &encoding);
    std::vector<unsigned char> chunk(16384);
    for (;;) {
        std::size_t done = 0;
        const int status = mpg123_read(mh.get(), chunk.data(), chunk.size(), &done);
        const auto* floats = reinterpret_cast<const float*>(chunk.data());
        // Appended before the status is looked at, since the last read can bring samples along
        // with MPG123_DONE. The count is in bytes: a full chunk of 16384 holds 4096 floats.
        out.samples.insert(out.samples.end(), floats, floats + done / sizeof(float));
        if (status == MPG123_DONE) break;
        if (status != MPG123_OK && status != MPG123_NEW_FORMAT)
            throw std::runtime_error("mpg123 failed on " + path.string() + ": " + mpg123_strerror(mh.get()));
    }
    mpg123_close(mh.get());
    return out;
}

inline Decoded decode(const std::filesystem::path& path) {
    return path.extension() == ".mp3" ? decodeMp3(path) : decodeWav(path);
}

}  // namespace sound_test
