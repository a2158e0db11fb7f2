/*
 * Turns text into PCM samples by running espeak-ng and parsing the WAV file it writes. The
 * constructor looks for the program once; without it, speak() returns nullopt. Text and audio pass
 * through temporary files in the work directory.
 */
#include "kvtools/speech.h"

#include <atomic>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <unistd.h>

#include "kvtools/process.h"

namespace kvtools {

namespace fs = std::filesystem;

Speaker::Speaker(std::string voice, std::string workDir, int wordsPerMinute)
    : voice_(std::move(voice)), workDir_(std::move(workDir)), wpm_(wordsPerMinute),
      available_(findProgram("espeak-ng")) {}

std::string Speaker::signature() const {
    return "espeak-ng|" + voice_ + "|" + std::to_string(wpm_);
}

std::optional<Pcm> Speaker::speak(const std::string& text) const {
    if (!available_) return std::nullopt;
    static std::atomic<unsigned> counter{0};
    std::error_code ec;
    // An error here goes unchecked because it shows up below, when the text file cannot be opened.
    fs::create_directories(workDir_, ec);
    // Process id and shared counter keep names distinct across processes and threads, e.g.
    // say-812-0, then say-812-1.
    std::string base = workDir_ + "/say-" + std::to_string(getpid()) + "-" + std::to_string(counter++);
    std::string txt = base + ".txt", wav = base + ".wav";
    {
        std::ofstream f(txt, std::ios::binary);
        f << text;
        if (!f) return std::nullopt;
    }
    // The text goes through a file, so that nothing in it can be taken
    // for an option.
    ProcessResult r = runProcess({"espeak-ng", "-v", voice_, "-s", std::to_string(wpm_), "-w", wav, "-f", txt});
    std::optional<Pcm> pcm;
    if (r.started && r.exitCode == 0) {
        std::ifstream in(wav, std::ios::binary);
        std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        pcm = parseWav(bytes);
        if (pcm && pcm->samples.empty()) pcm.reset();
    }
    // Reached after failed runs too; ec keeps a deletion error from throwing.
    fs::remove(txt, ec);
    fs::remove(wav, ec);
    return pcm;
}

} // namespace kvtools
