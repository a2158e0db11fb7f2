// A long headless run of the game's busiest loops: the learn choice, learn
// mode one and mode two with auto play, then two seeded quizzes (tapping
// panels, right and wrong), the second left by Home, over and over through
// the six categories. Once a cycle, on the play choice, it samples the
// running tree's nodes, the journal's records and the process's resident
// and heap memory; after a warm-up cycle the late samples may not grow
// beyond the early ones by more than a bounded cache explains.
//
// The game time is KV_SOAK_MINUTES (default 30 minutes, eight cycles);
// scripts/soak.sh runs hours of it. The journal keeps records for the
// tests' readers, so the run empties it at every sample: its size is the
// records one cycle makes, which must stay level (the desktop runner keeps
// none at all).
#include <gtest/gtest.h>

#include <malloc.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "core/CustomVar.h"
#include "core/KovraGUI.h"
#include "eng/journal.h"
#include "eng/random.h"
#include "game/learn_helpers.h"
#include "game/quiz_helpers.h"
#include "learn/CultureCatalog.h"
#include "learn/ScenePilihBelajar.h"
#include "quiz/DialogResultBintang.h"
#include "quiz/SceneBermainTebakCepat.h"

namespace {

using namespace kvtest::learn;

struct Sample {
    int cycle = 0;
    double gameMinutes = 0;
    size_t nodes = 0;       // the play choice's tree at the sample
    size_t peakNodes = 0;   // the largest tree seen during the cycle
    size_t records = 0;     // journal records of the cycle
    double rssMb = 0;
    double heapMb = 0;
    size_t missing = 0;     // missing-content log lines of the cycle
    int answers = 0;        // quiz panels tapped in the cycle
};

size_t countNodes(const eng::Node* n) {
    size_t total = 1;
    for (const eng::Node* c : n->getChildren()) total += countNodes(c);
    return total;
}

double residentMb() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

// Small blocks in use and the large ones malloc maps on their own (pictures).
double heapMb() {
    const struct mallinfo2 m = mallinfo2();
    return static_cast<double>(m.uordblks + m.hblkhd) / (1024.0 * 1024.0);
}

double soakMinutes() {
    const char* v = std::getenv("KV_SOAK_MINUTES");
    const double m = v ? std::atof(v) : 0.0;
    return m > 0 ? m : 30.0;
}

class Soak : public kvtest::SceneFixture {
protected:
    size_t treeSize() const {
        size_t n = 0;
        for (eng::Node* root : h().roots()) n += countNodes(root);
        return n;
    }

    // Steps `seconds`, keeping the largest tree seen (looked at every 30 frames).
    void run(double seconds, const std::function<void()>& everyFrame = {}) {
        const int frames = static_cast<int>(seconds * 60.0 + 0.5);
        for (int f = 0; f < frames; ++f) {
            h().frames(1);
            if (everyFrame) everyFrame();
            if (f % 30 == 0) peak_ = std::max(peak_, treeSize());
        }
    }

    SceneBermainTebakCepat* quiz() const { return dynamic_cast<SceneBermainTebakCepat*>(layer()); }

    // One game to its results, every third answer wrong, some questions
    // left a moment; then past the results' opening.
    void playQuiz() {
        int answers = 0;
        const double until = h().time() + 90;
        while (!h().findByClass<DialogResultBintang>() && h().time() < until) {
            run(1.0 / 60.0);
            const int slot = kvtest::quiz::childsTap(quiz(), answers);
            if (slot < 0) continue;
            tapNode(quiz()->slots[slot].panel);
            ++answers_;
        }
        ASSERT_NE(h().findByClass<DialogResultBintang>(), nullptr) << "no results at " << h().time();
        run(7.0);
    }

    void cycle(int category) {
        if (h().scene()) enter(h(), ScenePilihBelajar::scene());
        else start(ScenePilihBelajar::scene());
        run(2.3);
        tapNode(itemWith(h(), CultureCatalog::categoryButtonImage(category)));
        run(0.5);
        ASSERT_EQ(layerClass(), "SceneBelajar");
        run(2.8);
        tapNode(toggleWith(h(), "SceneBelajar/ButtonAuto2.png"));
        run(kLearnSeconds);
        tapNode(toggleWith(h(), "SceneBelajar/ButtonMode1.png"));
        run(0.5);
        ASSERT_EQ(layerClass(), "SceneBelajarMode2");
        run(3.5);
        tapNode(toggleWith(h(), "SceneBelajar/ButtonAuto2.png"));
        run(kLearnSeconds);
        h().back();
        run(0.5);
        ASSERT_EQ(layerClass(), "ScenePilihBelajar");

        CustomVar::ID_LEARN = category;
        enter(h(), SceneBermainTebakCepat::scene());
        playQuiz();
        h().back();   // Replay
        run(0.5);
        ASSERT_EQ(layerClass(), "SceneBermainTebakCepat");
        playQuiz();
        tapNode(itemWith(h(), "ButtonHome.png"));
        run(1.5);
        ASSERT_EQ(layerClass(), "ScenePilihBermain");
    }

    static constexpr double kLearnSeconds = 30.0;
    size_t peak_ = 0;
    int answers_ = 0;
};

void printTable(const std::vector<Sample>& samples) {
    std::printf("%6s %9s %8s %7s %7s %8s %8s %8s %8s\n", "cycle", "game_min", "answers", "nodes", "peak", "records",
                "rss_mb", "heap_mb", "missing");
    for (const Sample& s : samples)
        std::printf("%6d %9.1f %8d %7zu %7zu %8zu %8.1f %8.3f %8zu\n", s.cycle, s.gameMinutes, s.answers, s.nodes,
                    s.peakNodes, s.records, s.rssMb, s.heapMb, s.missing);
    std::fflush(stdout);
}

TEST_F(Soak, LearnAutoPlayAndQuizzesStayFlat) {
    const double minutes = soakMinutes();
    eng::Random::seed(20241130);
    std::vector<Sample> samples;
    for (int c = 0; h().time() < minutes * 60.0 || samples.size() < 3; ++c) {
        peak_ = 0;
        answers_ = 0;
        cycle(c % CultureCatalog::kCategoryCount);
        if (HasFatalFailure()) {
            printTable(samples);
            return;
        }
        Sample s;
        s.cycle = c;
        s.gameMinutes = h().time() / 60.0;
        s.nodes = treeSize();
        s.peakNodes = peak_;
        s.answers = answers_;
        s.records = eng::Journal::instance().size();
        s.missing = missingContentLines().size();
        eng::Journal::instance().clear();
        malloc_trim(0);   // freed memory back to the system, so the resident size shows what is held
        s.rssMb = residentMb();
        s.heapMb = heapMb();
        samples.push_back(s);
    }
    printTable(samples);

    // The first cycle fills the caches; of the rest, the first half is the
    // baseline the second half is held to.
    const std::vector<Sample> steady(samples.begin() + 1, samples.end());
    const size_t half = (steady.size() + 1) / 2;
    const auto maxOf = [&](size_t from, size_t to, auto field) {
        double m = 0;
        for (size_t i = from; i < to; ++i) m = std::max(m, static_cast<double>(field(steady[i])));
        return m;
    };
    const auto nodes = [](const Sample& s) { return s.nodes; };
    const auto peak = [](const Sample& s) { return s.peakNodes; };
    const auto records = [](const Sample& s) { return s.records; };
    const auto rss = [](const Sample& s) { return s.rssMb; };
    const auto heap = [](const Sample& s) { return s.heapMb; };
    const size_t n = steady.size();
    EXPECT_LE(maxOf(half, n, nodes), maxOf(0, half, nodes) + 5);
    EXPECT_LE(maxOf(half, n, peak), maxOf(0, half, peak) * 1.25 + 20);
    EXPECT_LE(maxOf(half, n, records), maxOf(0, half, records) * 1.25 + 50);
    if (!kvtest::kSanitizedBuild) {
        EXPECT_LE(maxOf(half, n, rss), maxOf(0, half, rss) * 1.05 + 8.0);
        EXPECT_LE(maxOf(half, n, heap), maxOf(0, half, heap) * 1.05 + 0.125);
    }
    for (const Sample& s : samples) {
        EXPECT_EQ(s.missing, 0u) << "cycle " << s.cycle;
        EXPECT_GT(s.answers, 10) << "cycle " << s.cycle << ": the quizzes were not played";
    }
}

} // namespace
