#pragma once
// Work running off the main thread whose result the game waits for (the
// resource unpacking, HTTP requests and downloads, the Java side's later
// reports). Each piece holds a token while it is in flight; a headless run
// paces its frames by the wall clock only while the count is above zero,
// so such work gets the wall time it would have on a device.
#include <memory>

namespace eng {

class BackgroundWork {
public:
    // Counts one piece of work until the last copy of the token is gone.
    using Token = std::shared_ptr<void>;
    static Token hold();

    // The same count by hand, for callers that cannot keep a token (the
    // Java side's reports announce their start and end separately).
    static void begin();
    static void end();

    static int inFlight();
};

} // namespace eng
