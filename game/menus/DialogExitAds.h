#pragma once
// The exit question with a large promotion picture of another of the
// maker's apps: the picture and Install open the promotion, Close and Exit
// as in the plain dialog. Each opening counts one impression of the unit.
#include <string>

#include "menus/ExitDialogBase.h"

class DialogExitAds : public ExitDialogBase {
public:
    // The area the picture is fitted to.
    static constexpr float AREA_W = 595.0f;
    static constexpr float AREA_H = 336.0f;

    static eng::Scene* scene();   // by the screen convention; the game opens it by id

    // The picture's unit name in the interface language (the exit unit the
    // interstitial shows).
    static std::string unitName();
    // The fit factor of a w x h picture against the area.
    static float fitFactor(float w, float h);
    // The scale the picture settles at: slightly under the fit, never zero or below.
    static float settleScale(float f);

    void playOpening() override;

    void ButtonUnduhCallback(eng::Node* sender);

    eng::ImageMenuItem* installButton = nullptr;
    eng::MenuItem* picture = nullptr;

    ~DialogExitAds() override = default;

protected:
    DialogExitAds() : ExitDialogBase("DialogExitAds") {}
    friend class KovraScreen;   // its factories make the layer

    bool addContent() override;

private:
    void addPicture();
};
