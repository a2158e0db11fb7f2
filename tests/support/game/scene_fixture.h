#pragma once
// A test of one of the game's screens in the state the splash leaves the
// process in: a fresh writable directory and settings store, the shipped
// configuration, the resources path on the content pack the build made
// (build/content/Resources/), its six texture packs loaded and its
// skeletons preloaded, the screen globals of the chosen window, no dialog
// open, the ads' process flags as at start, and an empty journal. Start a
// screen with start(SceneX::scene()) and drive it through h().
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "core/KovraGUI.h"
#include "eng/geometry.h"
#include "harness.h"
#include "temp_dir.h"

namespace eng {
class Layer;
class Node;
class Scene;
}

namespace kvtest {

// The open dialog as its class, or null.
template <class T> T* openDialog() { return dynamic_cast<T*>(KovraGUI::_currDialog); }

// `got` has the (sound, time) entries of `want` in their order, each time
// within `tolerance` (a fatal failure when the counts differ).
void expectTimeline(const std::vector<std::pair<std::string, double>>& got,
                    const std::vector<std::pair<std::string, double>>& want, double tolerance);

// Brings the process on `h`'s window to the state the splash leaves it in:
// the shipped configuration, the build's assets, `dataDir` as the writable
// folder with the settings store open, nothing else of an earlier process
// (KovraProcess::reset), the screen as the delegate sets it up under
// `policy`, the user data and the culture texts, the resources path on the
// build's content pack with its six texture packs loaded and its skeletons
// preloaded, and an empty journal. false, with nothing loaded from the
// pack, when the pack has not been built (the 'content' target).
bool enterSplashState(Harness& h, const std::string& dataDir,
                      eng::ResolutionPolicy policy = eng::ResolutionPolicy::FixedHeight);

class SceneFixture : public ::testing::Test {
protected:
    void SetUp() override { prepare(); }
    void TearDown() override;

    // Sets everything up again for a window of `screen` pixels (SetUp uses
    // 1024 x 768) under `policy` (by default the delegate's: fixed height,
    // or show-all on a window wider than the design); a screen already
    // running is dropped.
    void prepare(eng::Size screen = {1024, 768}, eng::ResolutionPolicy policy = eng::ResolutionPolicy::FixedHeight);
    // Runs `scene` as the first scene (no transition) and clears the journal.
    void start(eng::Scene* scene);

    Harness& h() const { return *harness_; }
    std::string dataDir() const { return data_.path() + "/"; }
    // The running scene's tag-1 layer (null during a transition).
    eng::Layer* layer() const;
    std::string layerClass() const;
    // A tap at the middle of a node's box, as the child would make it.
    void tapNode(const eng::Node* n) const;

    // (sound name relative to the resources path without ".ogg", game time)
    // of every effect and voice started since the journal was cleared.
    std::vector<std::pair<std::string, double>> sounds() const;
    std::vector<std::string> soundNames() const;
    // Game times at which `sound` started, and how often it did.
    std::vector<double> timesOf(const std::string& sound) const;
    size_t countOf(const std::string& sound) const { return timesOf(sound).size(); }
    // Java calls of one method in `records` (the whole journal by default),
    // and the arguments of one such call as text.
    static std::vector<eng::Record> javaCalls(const std::vector<eng::Record>& records, const std::string& method);
    std::vector<eng::Record> javaCalls(const std::string& method) const { return javaCalls(h().journal(), method); }
    static std::vector<std::string> javaArgs(const eng::Record& r);
    // Log lines that tell of missing content ("HILANG", "SALAH", a missing
    // font, frame, pack or skeleton) or of a screen that is not built yet.
    std::vector<std::string> missingContentLines() const;

private:
    TempDir data_;
    std::unique_ptr<Harness> harness_;
};

} // namespace kvtest
