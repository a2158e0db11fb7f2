#pragma once
// The learning content's shared state: the current category, the province
// the dance dialog shows, and the 33 province names in the fixed province
// order every content table follows.
#include <string>
#include <vector>

#include "eng/geometry.h"

class CustomVar {
public:
    static int ID_LEARN;                       // category 0..5
    static int ID_VIEW;                        // province 0..32
    static std::vector<std::string> txtRegion; // by province index

    // Replaces txtRegion with the 33 names.
    static void initData();

    // One short sparkle at a random point of `area` (running layer's space).
    static void createSparkle(const eng::Rect& area);
};
