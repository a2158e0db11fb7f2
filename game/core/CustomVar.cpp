/*
 * Fills the province name table and plays a short sparkle on the running scene. The table is empty
 * until initData has run, and its order is part of the data, since content is looked up by
 * position. The sparkle uses none of that state: it finds its layer through the director and
 * removes itself when its sequence ends.
 */
#include "core/CustomVar.h"

#include "core/KovraRes.h"
#include "eng/actions.h"
#include "eng/director.h"
#include "eng/random.h"
#include "eng/scene.h"
#include "eng/sprite.h"

int CustomVar::ID_LEARN = 0;
int CustomVar::ID_VIEW = 0;
std::vector<std::string> CustomVar::txtRegion;

void CustomVar::initData() {
    // Index 20 is spelt as it has always been stored; the tables follow it.
    txtRegion = {
        "NANGROE ACEH DARUSSALAM", "SUMATERA UTARA", "SUMATERA BARAT", "RIAU",
        "BENGKULU", "JAMBI", "KEPULAUAN RIAU", "SUMATERA SELATAN",
        "BANGKA BELITUNG", "LAMPUNG", "BANTEN", "D.K.I JAKARTA",
        "JAWA BARAT", "JAWA TENGAH", "D.I. YOGYAKARTA", "JAWA TIMUR",
        "KALIMANTAN BARAT", "KALIMANTAN TIMUR", "KALIMANTAN SELATAN", "KALIMANTAN TENGAH",
        "SELAWESI UTARA", "GORONTALO", "SULAWESI TENGAH", "SULAWESI BARAT",
        "SULAWESI SELATAN", "SULAWESI TENGGARA", "BALI", "NUSA TENGGARA BARAT",
        "NUSA TENGGARA TIMUR", "MALUKU UTARA", "MALUKU", "PAPUA BARAT",
        "PAPUA",
    };
}

void CustomVar::createSparkle(const eng::Rect& area) {
    eng::Scene* scene = eng::Director::instance().getRunningScene();
    // The layer is the scene's child with tag 1; without a scene or such a child no sparkle is
    // made.
    eng::Node* layer = scene ? scene->getChildByTag(1) : nullptr;
    if (!layer) return;

    const int direction = eng::Random::intIn(0, 1);
    // A file under the resources path, as the asset factory's file sprites are.
    eng::Sprite* sparkle = KovraRes::createSprite("particles/PartikelKinclong.png", true);
    const float a = eng::Random::unit();   // x first, then y
    const float b = eng::Random::unit();
    sparkle->setPosition(area.minX() + a * (area.maxX() - area.minX()), area.minY() + b * (area.maxY() - area.minY()));
    sparkle->setScale(0.0f);
    sparkle->setOpacity(255);
    layer->addChild(sparkle, 100);

    // The spin has no end, so it runs beside the sequence; inside it, the removal would not be
    // reached.
    sparkle->runAction(eng::act::forever(eng::act::rotateBy(0.1f, direction == 0 ? 5.0f : -5.0f)));
    // Grows for 0.15 s, then fades and shrinks together for 0.5 s, so the sprite is gone after
    // about 0.65 s.
    sparkle->runAction(eng::act::sequence(eng::act::scaleTo(0.15f, 1.3f),
                                          eng::act::together(eng::act::fadeOut(0.5f), eng::act::scaleTo(0.5f, 0.0f)),
                                          eng::act::removeSelf(true)));
}
