// Unpacking throughput: our reader (KovraRes::unzipFile) against the
// command-line Info-ZIP unzip, on the same password-protected archive made
// by the command-line zip: about 50 MB in 3,000 entries, a quarter deflated
// text, the rest stored noise. Wall time, since unzip runs in a child process.
// Two cases, each side by side with unzip: into an empty folder (the first
// start) and over the tree of an earlier version (every file already there,
// as after an app update). Each iteration's folder is prepared, and the
// disk caught up with (sync), outside the timing.
#include <cstdlib>
#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "child_process.h"   // header-only, no test library needed
#include "core/KovraRes.h"

namespace fs = std::filesystem;

namespace {

const std::string kPassword = "bench-archive-password";

struct Archive {
    fs::path root;
    fs::path zip;
    int64_t unpackedBytes = 0;
    bool ok = false;

    Archive() {
        char tmpl[] = "/tmp/kvbench-XXXXXX";
        if (!mkdtemp(tmpl)) return;
        root = tmpl;
        std::mt19937 gen(42);
        const std::string words = "rumah adat tari pakaian senjata alat musik makanan provinsi ";
        for (int i = 0; i < 3000; ++i) {
            fs::path p = root / "src" / "Resources" / ("dir" + std::to_string(i % 40)) / ("f" + std::to_string(i) + ".bin");
            fs::create_directories(p.parent_path());
            size_t size = 4000 + gen() % 36000;
            std::string data(size, '\0');
            if (i % 4 == 0) {
                for (size_t k = 0; k < size; ++k) data[k] = words[(k + i) % words.size()];
            } else {
                for (char& c : data) c = static_cast<char>(gen() & 0xFF);
            }
            std::ofstream(p, std::ios::binary).write(data.data(), static_cast<std::streamsize>(data.size()));
            unpackedBytes += static_cast<int64_t>(size);
        }
        zip = root / "dat.zip";
        ok = kvtest::runProgram((root / "src").string(),
                                {"zip", "-q", "-r", "-P", kPassword, zip.string(), "Resources"}) == 0;
    }
    ~Archive() {
        std::error_code ec;
        if (!root.empty()) fs::remove_all(root, ec);
    }
    // A fresh destination holding a copy of the archive and, with oldTree,
    // the whole unpacked tree already.
    fs::path freshDestination(bool oldTree) const {
        fs::path dest = root / "out";
        std::error_code ec;
        fs::remove_all(dest, ec);
        fs::create_directories(dest);
        fs::copy_file(zip, dest / "dat.zip");
        if (oldTree) fs::copy(root / "src" / "Resources", dest / "Resources", fs::copy_options::recursive);
        ::sync();
        return dest;
    }
};

const Archive& archive() {
    static Archive a;
    return a;
}

// Times `unpack` on a fresh copy of the archive each iteration; `unpack`
// takes the destination folder and says whether it succeeded.
template <class Unpack>
void measure(benchmark::State& state, bool oldTree, const char* failure, Unpack unpack) {
    const Archive& a = archive();
    if (!a.ok) {
        state.SkipWithError("could not build the archive with zip");
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        fs::path dest = a.freshDestination(oldTree);
        state.ResumeTiming();
        if (!unpack(dest)) {
            state.SkipWithError(failure);
            return;
        }
    }
    state.SetBytesProcessed(state.iterations() * a.unpackedBytes);
    state.counters["archive_MB"] = static_cast<double>(fs::file_size(a.zip)) / 1e6;
}

bool ourReader(const fs::path& dest) { return KovraRes::unzipFile((dest / "dat.zip").string(), false, kPassword); }

bool infoZipUnzip(const fs::path& dest) {
    return kvtest::runProgram(dest.string(), {"unzip", "-qq", "-o", "-P", kPassword, "dat.zip", "-d", dest.string()}) == 0;
}

void BM_UnpackOurReader(benchmark::State& state) { measure(state, false, "unzipFile failed", ourReader); }
void BM_UnpackInfoZipUnzip(benchmark::State& state) { measure(state, false, "unzip failed", infoZipUnzip); }
void BM_UnpackOverOldTreeOurReader(benchmark::State& state) { measure(state, true, "unzipFile failed", ourReader); }
void BM_UnpackOverOldTreeInfoZipUnzip(benchmark::State& state) { measure(state, true, "unzip failed", infoZipUnzip); }

} // namespace

BENCHMARK(BM_UnpackOurReader)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();
BENCHMARK(BM_UnpackInfoZipUnzip)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();
BENCHMARK(BM_UnpackOverOldTreeOurReader)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();
BENCHMARK(BM_UnpackOverOldTreeInfoZipUnzip)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

BENCHMARK_MAIN();
