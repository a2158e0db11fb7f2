#pragma once
// Quiz helpers shared by the screen tests and the soak.
#include "core/KovraGUI.h"
#include "eng/sprite.h"
#include "quiz/SceneBermainTebakCepat.h"

namespace kvtest::quiz {

// Whether the question on screen can be answered now: input open, no
// dialog, every panel grown.
inline bool answerable(const SceneBermainTebakCepat* q) {
    if (!q || q->frozen || q->timeOver || KovraGUI::STATE_DIALOG != 0) return false;
    for (const QuizSlot& s : q->slots)
        if (s.panel->getScale() < 0.45f - 1e-4f) return false;
    return true;
}

} // namespace kvtest::quiz
