/*
 * Checks the sound tools from both ends: tones and tunes are encoded to OGG Vorbis and decoded
 * again with the reference library, note names are compared with known frequencies, and WAV files
 * built byte by byte go through the reader. decodeOgg() and wav() are written independently of the
 * tools, so a mistake shared by an encoder and its own decoder would not go unnoticed.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include <vorbis/codec.h>

#include "kvtools/audio.h"

using namespace kvtools;

namespace {

// Decodes an OGG Vorbis stream with libvorbis itself: the sample count
// and rate, or -1 samples when the stream does not decode.
struct Decoded {
    // Stays -1 unless all three Vorbis headers were accepted, which tells a broken stream from an
    // empty one.
    long samples = -1;
    int rate = 0, channels = 0;
    double energy = 0;
};

Decoded decodeOgg(const std::vector<uint8_t>& bytes) {
    Decoded out;
    ogg_sync_state oy;
    ogg_stream_state os;
    vorbis_info vi;
    vorbis_comment vc;
    vorbis_dsp_state vd;
    vorbis_block vb;
    ogg_sync_init(&oy);
    vorbis_info_init(&vi);
    vorbis_comment_init(&vc);
    // The whole file goes in as one piece, so the page loop can end as soon as no further page
    // comes out.
    char* buf = ogg_sync_buffer(&oy, long(bytes.size()));
    std::memcpy(buf, bytes.data(), bytes.size());
    ogg_sync_wrote(&oy, long(bytes.size()));

    ogg_page og;
    ogg_packet op;
    int headers = 0;
    bool streamReady = false, dspReady = false;
    long total = 0;
    while (ogg_sync_pageout(&oy, &og) == 1) {
        if (!streamReady) {
            ogg_stream_init(&os, ogg_page_serialno(&og));
            streamReady = true;
        }
        ogg_stream_pagein(&os, &og);
        while (ogg_stream_packetout(&os, &op) == 1) {
            // A Vorbis stream opens with three header packets, and the decoder can be set up only
            // after the third. Sound starts with the packet after them.
            if (headers < 3) {
                if (vorbis_synthesis_headerin(&vi, &vc, &op) != 0) goto done;
                if (++headers == 3) {
                    vorbis_synthesis_init(&vd, &vi);
                    vorbis_block_init(&vd, &vb);
                    dspReady = true;
                }
                continue;
            }
            if (vorbis_synthesis(&vb, &op) == 0) vorbis_synthesis_blockin(&vd, &vb);
            float** pcm;
            int n;
            // One packet may yield samples in several portions; vorbis_synthesis_read marks each
            // as used, without which the same ones would come back.
            while ((n = vorbis_synthesis_pcmout(&vd, &pcm)) > 0) {
                // Sums the squares of the first channel only, enough to tell sound from silence.
                for (int i = 0; i < n; ++i) out.energy += double(pcm[0][i]) * pcm[0][i];
                total += n;
                vorbis_synthesis_read(&vd, n);
            }
        }
    }
    if (dspReady) {
        out.samples = total;
        out.rate = int(vi.rate);
        out.channels = vi.channels;
    }
done:
    // The decoder and stream states are cleared only if they were set up, as a bad header jumps
    // here early. The block goes before the decoder state and the info after it, because each
    // refers to the next.
    if (dspReady) {
        vorbis_block_clear(&vb);
        vorbis_dsp_clear(&vd);
    }
    if (streamReady) ogg_stream_clear(&os);
    vorbis_comment_clear(&vc);
    vorbis_info_clear(&vi);
    ogg_sync_clear(&oy);
    return out;
}

// Writes a WAV file with little-endian fields. Samples are raw values of the given width: -32768
// at 16 bits becomes 00 80. A dataSizeField other than 0 replaces the true data size in the
// header, while the data itself stays the same.
std::vector<uint8_t> wav(int channels, int bits, int rate, const std::vector<int>& samples, uint32_t dataSizeField = 0) {
    std::vector<uint8_t> b;
    auto put = [&](uint32_t v, int n) {
        for (int i = 0; i < n; ++i) b.push_back(uint8_t(v >> (8 * i)));
    };
    uint32_t dataBytes = uint32_t(samples.size() * (bits / 8));
    b.insert(b.end(), {'R', 'I', 'F', 'F'});
    put(36 + dataBytes, 4);
    b.insert(b.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    put(16, 4);
    put(1, 2);
    put(uint32_t(channels), 2);
    put(uint32_t(rate), 4);
    put(uint32_t(rate * channels * bits / 8), 4);
    put(uint32_t(channels * bits / 8), 2);
    put(uint32_t(bits), 2);
    b.insert(b.end(), {'L', 'I', 'S', 'T'});  // a chunk to skip
    put(2, 4);
    b.insert(b.end(), {'x', 'y'});
    b.insert(b.end(), {'d', 'a', 't', 'a'});
    put(dataSizeField ? dataSizeField : dataBytes, 4);
    for (int s : samples) put(uint32_t(s), bits / 8);
    return b;
}

} // namespace

TEST(Audio, EncodedSoundsDecodeToTheirLength) {
    struct Case {
        const char* what;
        Pcm pcm;
    };
    std::vector<double> notes;
    ASSERT_TRUE(parseNotes("C5 E5 - G5", notes));
    const Case cases[] = {
        {"a sweep", synthTone({400, 900, 0.3, Wave::Sine})},
        {"noise", synthTone({1000, 1000, 0.5, Wave::Noise})},
        {"the shortest tone", synthTone({900, 900, 0.01, Wave::Square})},
        {"a tune", synthTune(notes, 0.1)},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> ogg = encodeOggVorbis(c.pcm, 42);
        // Stops the test here if the output is too short, since the comparison below reads four
        // bytes.
        ASSERT_GT(ogg.size(), 4u) << c.what;
        EXPECT_EQ(std::memcmp(ogg.data(), "OggS", 4), 0) << c.what;
        Decoded d = decodeOgg(ogg);
        EXPECT_EQ(d.rate, c.pcm.rate) << c.what;
        EXPECT_EQ(d.channels, 1) << c.what;
        // The length must match exactly: Vorbis works in blocks, and the end position stored in
        // the stream is what trims the last one.
        EXPECT_EQ(d.samples, long(c.pcm.samples.size())) << c.what;
        EXPECT_GT(d.energy, 0.0) << c.what << " is silent";
    }
    EXPECT_NEAR(synthTune(notes, 0.1).seconds(), 0.5, 1e-6);  // four beats and one to ring out
}

TEST(Audio, NotesNameTheirPitches) {
    std::vector<double> hz;
    ASSERT_TRUE(parseNotes("A4 C#5 Bb3 -", hz));
    ASSERT_EQ(hz.size(), 4u);
    EXPECT_NEAR(hz[0], 440.0, 1e-9);
    // Four semitones above A4: 440 * 2^(4/12). Bb3 lies eleven below it: 440 * 2^(-11/12).
    EXPECT_NEAR(hz[1], 554.365, 1e-3);
    EXPECT_NEAR(hz[2], 233.082, 1e-3);
    // A rest keeps its place in the list as frequency 0.
    EXPECT_EQ(hz[3], 0);
    // In turn: an unknown letter, no octave, a character too many, a sharp without an octave, and
    // no notes at all.
    for (const char* bad : {"H4", "C", "C45", "C#", ""}) EXPECT_FALSE(parseNotes(bad, hz)) << bad;
}

TEST(Audio, WavReaderTakesIntegerPcmAndClampsStreamedSizes) {
    auto mono = parseWav(wav(1, 16, 22050, {0, 16384, -32768}));
    ASSERT_TRUE(mono);
    EXPECT_EQ(mono->rate, 22050);
    ASSERT_EQ(mono->samples.size(), 3u);
    // 16384 / 32768 is 0.5, and the lowest value, -32768, maps to exactly -1.
    EXPECT_FLOAT_EQ(mono->samples[1], 0.5f);
    EXPECT_FLOAT_EQ(mono->samples[2], -1.f);

    auto stereo8 = parseWav(wav(2, 8, 8000, {255, 1, 128, 128}));
    ASSERT_TRUE(stereo8);
    ASSERT_EQ(stereo8->samples.size(), 2u);  // left and right mixed
    // 8-bit samples are unsigned around 128, so 255 and 1 are +127 and -127 and cancel out when
    // mixed.
    EXPECT_NEAR(stereo8->samples[0], 0.0, 0.01);

    // A writer that streams leaves the data size at its largest value.
    auto streamed = parseWav(wav(1, 16, 22050, {1, 2, 3, 4}, 0x7FFFFFFF));
    ASSERT_TRUE(streamed);
    EXPECT_EQ(streamed->samples.size(), 4u);

    std::vector<uint8_t> floatFormat = wav(1, 16, 22050, {1});
    // Byte 20 is the low byte of the format tag: 12 bytes of RIFF header and 8 of chunk header
    // come before it.
    floatFormat[20] = 3;  // IEEE float
    std::vector<uint8_t> cut = wav(1, 16, 22050, {1, 2});
    // Ends the file inside the format chunk, whose 16 bytes start at offset 20.
    cut.resize(30);
    for (auto bad : {floatFormat, cut, std::vector<uint8_t>{'R', 'I', 'F', 'F'}, std::vector<uint8_t>(64, 0)})
        EXPECT_FALSE(parseWav(bad));
}
