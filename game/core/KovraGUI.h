#pragma once
// Static-only manager of the game's modal dialogs: opens and closes them by
// id and keeps the shared dialog state that scenes test before they accept
// input.
//
// The dialog classes live with the scenes that open them; each one fills
// in its id here through registerDialog (usually from a static initialiser
// in its own source), so this service needs none of their headers.
#include <functional>

namespace eng {
class Layer;
}

class KovraGUI {
public:
    // Dialog ids (3 has no dialog).
    static constexpr int DIALOG_EXIT = 1;
    static constexpr int DIALOG_EXIT_ADS = 2;
    static constexpr int DIALOG_KONFIRMASI_VIDEO = 4;
    static constexpr int DIALOG_RESULT = 5;
    static constexpr int DIALOG_RESULT_MINI = 6;
    static constexpr int DIALOG_VIDEO_GAGAL = 7;
    static constexpr int DIALOG_VIDEO_SUKSES = 8;
    static constexpr int DIALOG_BELAJAR_DETAIL = 9;

    // Z-order of a dialog on its parent, and of the backdrop inside it.
    static constexpr int DIALOG_Z = 200;
    static constexpr int BACKDROP_Z = -1;
    static constexpr float FADE_TIME = 0.15f;
    static constexpr int BACKDROP_OPACITY = 155;

    // Id of the open dialog, 0 when none.
    static int STATE_DIALOG;
    // The id saved by a stacked showDialog, given back on removal.
    static int PREVIOUS_STATE_DIALOG;
    // The open dialog and the one opened stacked over it; not owning (the
    // scene graph owns them).
    static eng::Layer* _currDialog;
    static eng::Layer* _currDialogAdder;
    static int FAILED_VIDEO_STATE;
    static bool RESULT_MINI_WRONG;

    // Opens dialog `dialogId` over `parent` at z-order 200. When another
    // dialog is open it is removed at once and the new one goes on the
    // running scene's tag-1 layer instead. An id without a dialog logs
    // "die" and changes nothing.
    static void showDialog(eng::Layer* parent, int dialogId, bool withBackdrop, bool stacked);
    // Fades the dialog out in 0.15 s and removes it; only then does the
    // dialog state go back, so the scene below stays locked meanwhile.
    static void closeDialog(eng::Layer* dialog);
    // Forgets the open dialog and restores the state at once (a dialog that
    // leaves together with its scene).
    static void resetState();
    // The black backdrop fading to 155, behind the dialog's content.
    static void addBasicUI(eng::Layer* dialog);

    // --- the dialog table ---
    // Makes a dialog whose creation step has run (autoreleased), or null
    // when the creation step failed.
    using DialogFactory = std::function<eng::Layer*()>;
    // Ids must be positive (0 means "no dialog"); a second registration of
    // an id replaces the first. Returns whether the factory was taken.
    static bool registerDialog(int dialogId, DialogFactory factory);
    static bool hasDialog(int dialogId);

    // A dialog object that goes away while still remembered (it left with
    // its scene and nobody called resetState) is forgotten, so no stale
    // pointer is ever touched. The screen base calls it from its destructor.
    static void forgetDialog(const eng::Layer* dialog);
};
