#pragma once
// Quiz helpers shared by the screen tests and the soak.
#include "core/KovraGUI.h"
#include "eng/random.h"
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

// The slot whose panel shows the answer, or -1.
inline int rightSlot(const SceneBermainTebakCepat* q) {
    for (int n = 0; n < 3; ++n)
        if (q->slots[n].panel->getTag() == q->answer) return n;
    return -1;
}

// The child's tap on the question on screen: none while it cannot be
// answered or, at one draw in four of the shared random engine, for a
// moment's thought; else the next answer, every third one wrong (the slot
// after the right one). The slot to tap or -1; `answers` counts the answers.
inline int childsTap(const SceneBermainTebakCepat* q, int& answers) {
    if (!answerable(q) || eng::Random::intIn(0, 3) == 0) return -1;
    const int right = rightSlot(q);
    return ++answers % 3 == 0 ? (right + 1) % 3 : right;
}

} // namespace kvtest::quiz
