#pragma once
// The cross-promotion strip of the main menu: a more-games button that
// leads to the page of the maker's other apps and, when the pictures of all
// four icon units are cached, a dark strip with four promoted-app icons
// that pop in one after another and open their store page when tapped.
// Built as one layer named "SIDE_ADS" on the caller's layer; besides the
// left column the builder also lays it out as a top or a bottom bar.
//
// Static members only; the strip keeps no state of its own, it lives and
// dies with the caller's layer.
#include <string>
#include <utility>

#include "eng/ref.h"

namespace eng {
class Layer;
}

class KovraCrossAdsSide {
public:
    enum Position { LEFT = 0, TOP = 1, BOTTOM = 2 };

    static constexpr const char* LAYER_NAME = "SIDE_ADS";
    static constexpr int ICON_COUNT = 4;
    static const char* const ICON_UNITS[ICON_COUNT];   // "icon_ads1".."icon_ads4"

    // The unit name an icon button carries as its user object.
    class UnitName : public eng::Ref {
    public:
        static UnitName* create(const std::string& name);   // autoreleased
        const std::string& value() const { return value_; }

    private:
        explicit UnitName(std::string name) : value_(std::move(name)) {}
        std::string value_;
    };

    // Builds the strip on `layer` at local z-order `zOrder`.
    static void add(eng::Layer* layer, Position position, int zOrder);

    // The strip child of `layer`, when there is one; otherwise nothing
    // happens, and the getters answer 0 and false.
    static void setZOrder(eng::Layer* layer, int zOrder);
    static void setVisible(eng::Layer* layer, bool visible);
    static int getZOrder(eng::Layer* layer);
    static bool isVisible(eng::Layer* layer);

    KovraCrossAdsSide() = delete;
};
