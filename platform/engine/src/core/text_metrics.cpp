/*
 * Measures text through the installed measurer, or through a fixed one that needs no font while
 * none is installed.
 */
#include "eng/text_metrics.h"

#include <mutex>

namespace eng {

namespace {
size_t codepoints(const std::string& s) {
    size_t n = 0;
    // UTF-8 continuation bytes have the form 10xxxxxx; counting the other bytes counts code
    // points.
    for (unsigned char c : s)
        if ((c & 0xC0) != 0x80) ++n;
    return n;
}
std::mutex g_mutex;
std::shared_ptr<TextMeasurer> g_measurer;
FixedTextMeasurer g_fixed;
} // namespace

float FixedTextMeasurer::lineWidth(const std::string&, float size, const std::string& text, float letterSpacing) {
    size_t n = codepoints(text);
    if (n == 0) return 0.0f;
    // Spacing goes between characters: 3 code points at size 20 with spacing 2 give 30 + 4 = 34.
    return 0.5f * size * static_cast<float>(n) + letterSpacing * static_cast<float>(n - 1);
}

float FixedTextMeasurer::lineHeight(const std::string&, float size) { return 1.2f * size; }

TextMeasurer& textMeasurer() {
    std::lock_guard<std::mutex> lock(g_mutex);
    if (g_measurer) return *g_measurer;
    return g_fixed;
}

void setTextMeasurer(std::shared_ptr<TextMeasurer> m) {
    std::lock_guard<std::mutex> lock(g_mutex);
    g_measurer = std::move(m);
}

} // namespace eng
