#pragma once
// The Java side reports that it copied a screenshot: the file is moved into
// the app directory under a name made of the local date and time, a toast
// says so and the new path is kept as "photoToShare". Main thread only
// (the entry point hands the report over).
#include <ctime>
#include <functional>
#include <string>

class CreativeWrapperListener {
public:
    static void onCopyFileToSDSuccess(std::string path);

    // "TobrelGlimwear-" + year, month, day + "-" + hour, minute, second +
    // ".png", every number without leading zeros.
    static std::string fileNameFor(const std::tm& local);

    // Where the local date and time come from; empty restores the clock.
    static void setLocalTimeSource(std::function<std::tm()> source);
};
