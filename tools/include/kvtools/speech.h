#pragma once
// Spoken voices from espeak-ng, when it is installed.
#include <optional>
#include <string>

#include "kvtools/audio.h"

namespace kvtools {

class Speaker {
public:
    // workDir: where the text and WAV files of each call go (removed after).
    Speaker(std::string voice, std::string workDir, int wordsPerMinute = 140);
    bool available() const { return available_; }
    // Nothing when espeak-ng is missing or fails; safe to call from threads.
    std::optional<Pcm> speak(const std::string& text) const;
    // What the output depends on, for the voice cache's key.
    std::string signature() const;

private:
    std::string voice_, workDir_;
    int wpm_;
    bool available_;
};

} // namespace kvtools
