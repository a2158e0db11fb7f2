#pragma once
// Sounds for the content pack: synthesised tones and tunes, WAV reading
// (for the speech synthesiser's output) and OGG Vorbis encoding.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace kvtools {

struct Pcm {
    int rate = 22050;
    std::vector<float> samples;  // mono, -1..1
    double seconds() const { return rate > 0 ? double(samples.size()) / rate : 0.0; }
};

enum class Wave { Sine, Square, Triangle, Noise };
std::optional<Wave> parseWave(const std::string& text);

struct ToneSpec {
    double startHz = 880, endHz = 880;  // a linear sweep when they differ
    double seconds = 0.15;
    Wave wave = Wave::Sine;
};
// "880", "880-440"; false for anything else.
bool parseToneHz(const std::string& text, double& startHz, double& endHz);

Pcm synthTone(const ToneSpec& spec, int rate = 22050, uint32_t seed = 1);

// A tune: notes such as "C5 E5 G5 - A#4" (a dash rests), each one beat
// long, played with a soft bell-like voice. False on a bad note name.
bool parseNotes(const std::string& text, std::vector<double>& hz);  // 0 = rest
Pcm synthTune(const std::vector<double>& hz, double beatSeconds, int rate = 22050);

// PCM from a RIFF WAVE file (8 or 16-bit integer, any channel count,
// mixed down to mono). A data size running past the end of the file (as
// written by tools that stream) is clamped. Nothing for anything else.
std::optional<Pcm> parseWav(const std::vector<uint8_t>& bytes);

// OGG Vorbis, mono, variable bit rate; quality -0.1..1. The stream serial
// number is fixed by the caller so that the same input gives the same bytes.
std::vector<uint8_t> encodeOggVorbis(const Pcm& pcm, uint32_t serial, float quality = 0.3f);

} // namespace kvtools
