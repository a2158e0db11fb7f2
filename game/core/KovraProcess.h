#pragma once
// The game's process-wide state put back as a new process has it, for
// whatever runs the game more than once in one process (the tests, the
// benchmarks). Core puts back the engine's caches and its own services; a
// floor above core registers the reset of its own state (a static
// initialiser beside that state, as the scenes register their factories),
// so core resets it without including it.
class KovraProcess {
public:
    using Reset = void (*)();

    // Adds a reset that reset() runs after core's own, in the order of
    // registration. Answers true, for use as a static initialiser.
    static bool onReset(Reset reset);

    // The engine's audio, frame and texture caches; the stores below; the
    // preloaded skeletons; the open dialog and the dialogs' flags; the learn
    // choice, the province names and the screen globals; then every
    // registered reset (the ads' process flags, the exit dialogs' turn).
    static void reset();

    // The store's key, the data folder's state, the resources path and the
    // unpacking progress, as a new process has them.
    static void resetStores();
};
