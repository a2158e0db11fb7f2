/*
 * Makes, reads and encodes the sounds of the content pack, with Pcm as the common form between the
 * steps. The text parsers turn manifest values into frequencies and wave kinds, which the two
 * synthesisers render as mono samples. The WAV reader brings recorded speech into the same form,
 * and the encoder turns a Pcm into a complete OGG stream in memory. No state is kept between
 * calls, and noise comes from a seed given by the caller, so a repeated call starts from the same
 * conditions.
 */
#include "kvtools/audio.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>
#include <random>

#include <vorbis/vorbisenc.h>

namespace kvtools {

namespace {
constexpr double kTwoPi = 2.0 * std::numbers::pi;

uint32_t le32(const uint8_t* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (uint32_t(p[3]) << 24); }
uint16_t le16(const uint8_t* p) { return uint16_t(p[0] | (p[1] << 8)); }
} // namespace

std::optional<Wave> parseWave(const std::string& text) {
    if (text == "sine") return Wave::Sine;
    if (text == "square") return Wave::Square;
    if (text == "triangle") return Wave::Triangle;
    if (text == "noise") return Wave::Noise;
    return std::nullopt;
}

// Splits at the first dash, so "880-440" gives 880 and 440, while "-5" fails on its empty first
// half. When the second half is bad, startHz has already been written, so callers must not use the
// outputs after false.
bool parseToneHz(const std::string& text, double& startHz, double& endHz) {
    auto num = [](const std::string& s, double& v) {
        if (s.empty()) return false;
        char* end = nullptr;
        v = std::strtod(s.c_str(), &end);
        // The whole text must be used up, so "880x" fails. NaN fails as well, because its
        // comparisons are false.
        return end && *end == '\0' && v > 0 && v < 20000;
    };
    size_t dash = text.find('-');
    if (dash == std::string::npos) {
        if (!num(text, startHz)) return false;
        endHz = startHz;
        return true;
    }
    return num(text.substr(0, dash), startHz) && num(text.substr(dash + 1), endHz);
}

Pcm synthTone(const ToneSpec& spec, int rate, uint32_t seed) {
    Pcm pcm;
    pcm.rate = rate;
    // At least 10 ms is made even for a zero or negative length. The count is cut to a whole
    // number: 0.15 s at 22050 gives 3307 samples.
    size_t n = size_t(std::max(0.01, spec.seconds) * rate);
    pcm.samples.resize(n);
    std::mt19937 rng(seed);
    std::uniform_real_distribution<float> noise(-1.f, 1.f);
    double phase = 0;
    for (size_t i = 0; i < n; ++i) {
        // Here t is the fraction of the tone already played, from 0 to just under 1, and not a
        // time in seconds.
        double t = double(i) / n;
        double hz = spec.startHz + (spec.endHz - spec.startHz) * t;
        // Adding up the phase sample by sample keeps the wave unbroken while the frequency moves.
        // Working it out as frequency times time would sweep at the wrong speed.
        phase += hz / rate;
        double frac = phase - std::floor(phase);
        double v = 0;
        switch (spec.wave) {
        case Wave::Sine: v = std::sin(kTwoPi * frac); break;
        case Wave::Square: v = frac < 0.5 ? 0.6 : -0.6; break;
        // Runs from 1 at frac 0 down to -1 at 0.5 and back up.
        case Wave::Triangle: v = 4.0 * std::abs(frac - 0.5) - 1.0; break;
        case Wave::Noise: v = noise(rng); break;
        }
        // 5 ms attack, then an exponential fall to silence at the end.
        double attack = std::min(1.0, i / (0.005 * rate));
        // The factor 1 - t brings the end down to silence, since the exponential alone would stop
        // at about 0.018 and could click.
        double env = attack * std::exp(-4.0 * t) * (1.0 - t);
        pcm.samples[i] = float(0.7 * v * env);
    }
    return pcm;
}

// Separators are spaces and commas, in any number. On false, hz may hold the notes read before the
// bad one; text without notes is also false.
bool parseNotes(const std::string& text, std::vector<double>& hz) {
    static const int semis[7] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G from C
    hz.clear();
    size_t i = 0;
    while (i < text.size()) {
        if (text[i] == ' ' || text[i] == ',') {
            ++i;
            continue;
        }
        size_t j = i;
        while (j < text.size() && text[j] != ' ' && text[j] != ',') ++j;
        std::string tok = text.substr(i, j - i);
        i = j;
        if (tok == "-") {
            hz.push_back(0);
            continue;
        }
        char letter = char(std::toupper(static_cast<unsigned char>(tok[0])));
        if (letter < 'A' || letter > 'G') return false;
        size_t k = 1;
        int semi = semis[letter - 'A'];
        // Only the note letter is upper-cased, so a small b after it is a flat: "bb4" is B flat,
        // 11 - 1 = 10 semitones above C.
        if (k < tok.size() && (tok[k] == '#' || tok[k] == 'b')) semi += tok[k++] == '#' ? 1 : -1;
        // Exactly one octave digit must end the note, so "C" and "C10" both fail.
        if (k + 1 != tok.size() || tok[k] < '0' || tok[k] > '8') return false;
        int octave = tok[k] - '0';
        // Octave 4 starts at MIDI note 60. A4 is 12 * 5 + 9 = 69, giving 440 Hz; C5 is 72, giving
        // about 523.25 Hz.
        int midi = 12 * (octave + 1) + semi;
        hz.push_back(440.0 * std::pow(2.0, (midi - 69) / 12.0));
    }
    return !hz.empty();
}

Pcm synthTune(const std::vector<double>& hz, double beatSeconds, int rate) {
    Pcm pcm;
    pcm.rate = rate;
    size_t beat = size_t(std::max(0.02, beatSeconds) * rate);
    pcm.samples.assign(beat * hz.size() + beat, 0.f);  // the last note rings into one extra beat
    for (size_t n = 0; n < hz.size(); ++n) {
        // A rest adds nothing but still takes its beat, and the note before it goes on ringing
        // through it.
        if (hz[n] <= 0) continue;
        // Each note lasts two beats and so overlaps the next, which is why samples are added below
        // and not assigned.
        size_t len = beat * 2;
        for (size_t i = 0; i < len && n * beat + i < pcm.samples.size(); ++i) {
            double t = double(i) / rate;
            double env = std::min(1.0, i / (0.004 * rate)) * std::exp(-3.5 * t / (beatSeconds * 2));
            double v = std::sin(kTwoPi * hz[n] * t) + 0.3 * std::sin(kTwoPi * 2 * hz[n] * t) +
                       0.1 * std::sin(kTwoPi * 3 * hz[n] * t);
            pcm.samples[n * beat + i] += float(0.35 * v * env);
        }
    }
    // At most two notes overlap, each peaking below 0.35 * 1.4 = 0.49 for a positive beat length.
    // The clamp keeps the -1..1 range should those factors be raised.
    for (float& s : pcm.samples) s = std::clamp(s, -1.f, 1.f);
    return pcm;
}

std::optional<Pcm> parseWav(const std::vector<uint8_t>& b) {
    if (b.size() < 12 || std::memcmp(b.data(), "RIFF", 4) != 0 || std::memcmp(b.data() + 8, "WAVE", 4) != 0)
        return std::nullopt;
    int channels = 0, bits = 0, rate = 0;
    size_t pos = 12;
    // Walks the chunks in file order and skips unknown ones. The format chunk must come before the
    // data, because the zero defaults make the data branch give up.
    while (pos + 8 <= b.size()) {
        const uint8_t* ck = b.data() + pos;
        size_t len = le32(ck + 4);
        size_t body = pos + 8;
        size_t avail = b.size() - body;
        if (std::memcmp(ck, "fmt ", 4) == 0) {
            // Offsets from ck include the 8-byte chunk header, so the sample format code sits at 8
            // and the bit depth at 22.
            if (len < 16 || avail < 16) return std::nullopt;
            if (le16(ck + 8) != 1) return std::nullopt;  // integer PCM only
            channels = le16(ck + 10);
            rate = int(le32(ck + 12));
            bits = le16(ck + 22);
        } else if (std::memcmp(ck, "data", 4) == 0) {
            if (channels <= 0 || rate <= 0 || (bits != 8 && bits != 16)) return std::nullopt;
            len = std::min(len, avail);
            size_t frame = size_t(channels) * (bits / 8);
            // Division drops an incomplete last frame, so a clamped length cannot cause a read
            // past the buffer.
            size_t frames = len / frame;
            Pcm pcm;
            pcm.rate = rate;
            pcm.samples.resize(frames);
            const uint8_t* d = b.data() + body;
            for (size_t f = 0; f < frames; ++f) {
                float sum = 0;
                for (int c = 0; c < channels; ++c) {
                    const uint8_t* s = d + f * frame + size_t(c) * (bits / 8);
                    // 8-bit samples are unsigned around 128 and 16-bit ones are signed: 192 and
                    // 16384 both become 0.5.
                    sum += bits == 8 ? (s[0] - 128) / 128.f : int16_t(le16(s)) / 32768.f;
                }
                pcm.samples[f] = sum / channels;
            }
            return pcm;
        }
        if (len > avail) return std::nullopt;
        // Chunks start on even offsets, so a 5-byte body is followed by one pad byte.
        pos = body + len + (len & 1);
    }
    return std::nullopt;
}

// An empty result means that the rate was not positive or that the encoder refused the rate and
// quality.
std::vector<uint8_t> encodeOggVorbis(const Pcm& pcm, uint32_t serial, float quality) {
    std::vector<uint8_t> out;
    if (pcm.rate <= 0) return out;
    vorbis_info vi;
    vorbis_info_init(&vi);
    if (vorbis_encode_init_vbr(&vi, 1, pcm.rate, quality) != 0) {
        vorbis_info_clear(&vi);
        return out;
    }
    vorbis_comment vc;
    vorbis_comment_init(&vc);
    vorbis_comment_add_tag(&vc, "ENCODER", "kv_content_builder");
    vorbis_dsp_state vd;
    vorbis_block vb;
    vorbis_analysis_init(&vd, &vi);
    vorbis_block_init(&vd, &vb);
    ogg_stream_state os;
    // The mask keeps the serial non-negative as an int, so two serials that differ only in the top
    // bit come out equal.
    ogg_stream_init(&os, int(serial & 0x7FFFFFFF));

    ogg_page og;
    auto emit = [&](const ogg_page& page) {
        // The page points into the stream's own buffers, which later calls reuse, so its bytes are
        // copied at once.
        out.insert(out.end(), page.header, page.header + page.header_len);
        out.insert(out.end(), page.body, page.body + page.body_len);
    };
    {
        // Vorbis needs its three header packets first and in this order. Flushing them makes the
        // audio start on a fresh page.
        ogg_packet h, hc, hcode;
        vorbis_analysis_headerout(&vd, &vc, &h, &hc, &hcode);
        ogg_stream_packetin(&os, &h);
        ogg_stream_packetin(&os, &hc);
        ogg_stream_packetin(&os, &hcode);
        while (ogg_stream_flush(&os, &og) != 0) emit(og);
    }

    const size_t chunk = 1024;
    size_t pos = 0;
    bool eos = false;
    while (!eos) {
        // Reaches 0 once all samples are handed over, or at once for an empty sound, and that
        // selects the end-of-stream branch.
        size_t n = std::min(chunk, pcm.samples.size() - pos);
        if (n > 0) {
            float** buf = vorbis_analysis_buffer(&vd, int(n));
            std::memcpy(buf[0], pcm.samples.data() + pos, n * sizeof(float));
            vorbis_analysis_wrote(&vd, int(n));
            pos += n;
        } else {
            vorbis_analysis_wrote(&vd, 0);  // end of stream
        }
        // One chunk may complete no block or several, so whatever is ready is drained before more
        // samples go in.
        while (vorbis_analysis_blockout(&vd, &vb) == 1) {
            vorbis_analysis(&vb, nullptr);
            vorbis_bitrate_addblock(&vb);
            ogg_packet op;
            while (vorbis_bitrate_flushpacket(&vd, &op)) {
                ogg_stream_packetin(&os, &op);
                while (ogg_stream_pageout(&os, &og) != 0) {
                    emit(og);
                    if (ogg_page_eos(&og)) eos = true;
                }
            }
        }
        // Should no end page have come out after the last samples, the rest is flushed and the
        // loop is made to end.
        if (n == 0 && !eos) {
            while (ogg_stream_flush(&os, &og) != 0) emit(og);
            eos = true;
        }
    }
    // Cleared in reverse order of setup: the block and the encoder state refer to vi, so it goes
    // last.
    ogg_stream_clear(&os);
    vorbis_block_clear(&vb);
    vorbis_dsp_clear(&vd);
    vorbis_comment_clear(&vc);
    vorbis_info_clear(&vi);
    return out;
}

} // namespace kvtools
