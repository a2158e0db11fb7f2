#pragma once
// Static-only resource service: the resources path, the unpacking of the
// shipped resource archive, and (in its own section) the asset factory and
// the skeleton cache.
#include <atomic>
#include <functional>
#include <string>

class KovraRes {
public:
    // ------------------------------------------------------------------
    // Resources path and resource archive (KovraResArchive.cpp)
    // ------------------------------------------------------------------
    static const char* const ARCHIVE_ASSET;     // the scrambled, encrypted archive
    static const char* const PASSWORD_ASSET;    // completes the archive password
    static const char* const PREPARED_ARCHIVE;  // the archive without its marker, in the writable directory
    static const char* const SHIPPED_MARKER;    // configuration archive.marker (6 characters)
    static const char* const SHIPPED_PASSWORD;  // configuration archive.password (16 characters)
    static constexpr int MARKER_LENGTH = 6;
    static constexpr int MARKER_SCAN = 20000;   // start positions searched for the marker

    // The writable directory + "Resources/", kept in the user data under
    // "resourcespath"; 4 characters or fewer = not set.
    static std::string respath;

    // Progress of the unpacking worker. The worker writes them, the main
    // thread reads them each frame. Done and failed are stored last with
    // release order; exactly one of them ends an unpacking.
    static std::atomic<bool> unzDone;
    static std::atomic<int> unzTotal;
    static std::atomic<int> unzProcessed;
    static std::atomic<bool> unzFailed;

    static std::string getResourcesPath();
    // Fixes the resources path, prepares "dat.zip" and starts the worker.
    static void unzipResources();
    // The worker's body: unpacks every entry into the folder of zipPath.
    static bool unzipFile(const std::string& zipPath, bool removeZip, const std::string& password);
    static bool getUnzIsDone();
    static bool getUnzIsFailed();
    // "(done)" once the last entry has started, otherwise "(processed/total)".
    static std::string getUnzipProgress();
    // The folder part of a path: before its last slash or backslash.
    static std::string basename(const std::string& path);

    // Seams for tests. unzStarter starts the worker's job (empty: a detached
    // thread); unzEntryHook is called on the worker as entry i (from 1)
    // starts; waitForUnzip waits until no worker started here is running.
    using WorkerStarter = std::function<void(std::function<void()>)>;
    static WorkerStarter unzStarter;
    static std::function<void(int)> unzEntryHook;
    static bool waitForUnzip(double timeoutSeconds);

    // ------------------------------------------------------------------
    // Asset factory and skeleton cache (KovraRes.cpp)
    // ------------------------------------------------------------------
};
