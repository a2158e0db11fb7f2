#pragma once
// The plain exit question over the main menu: the title, the exit text,
// Review (the store's rating page; the dialog stays), Close and Exit.
#include "menus/ExitDialogBase.h"

class DialogExit : public ExitDialogBase {
public:
    static eng::Scene* scene();   // by the screen convention; the game opens it by id

    void playOpening() override;

    void ButtonReviewCallback(eng::Node* sender);

    eng::Sprite* exitText = nullptr;
    eng::ImageMenuItem* reviewButton = nullptr;

    ~DialogExit() override = default;

protected:
    DialogExit() : ExitDialogBase("DialogExit") {}
    friend class KovraScreen;   // its factories make the layer

    bool addContent() override;
};
