#pragma once
// The five praise pictures the answer feedback and the results show, from
// "try again" (0) to "outstanding" (4). Picture k is spoken by the voice
// praiseVoice(k).
#include <array>
#include <string>

inline constexpr std::array<const char*, 5> praiseImages = {
    "DialogResultBintang/AyoCobaLagi.png", "DialogResultBintang/Bagus.png", "DialogResultBintang/Hebat.png",
    "DialogResultBintang/Pintar.png",      "DialogResultBintang/LuarBiasa.png",
};

inline std::string praiseVoice(int k) { return "sfx/result_" + std::to_string(k); }
