#pragma once
// The constant learning content: for each of the six categories the words,
// picture and voice names the learn screens and the quiz use, the 6 x 33
// item names, and the rules that turn a (category, province) pair into
// sprite-frame and voice names. One read-only instance serves every screen.
//
// Indices: category 0..5 (the value of CustomVar::ID_LEARN), province 0..32
// (the order of CustomVar::txtRegion). Every number inside a name is the
// province + 1 (1..33), without leading zeros. A look-up out of range logs
// one line and answers the empty text; it never reads outside a table.
#include <string>
#include <vector>

enum LearnCategory {
    Pakaian = 0,   // traditional clothes
    Rumah = 1,     // traditional houses
    Tarian = 2,    // regional dances
    Senjata = 3,   // regional weapons
    AlatMusik = 4, // regional musical instruments
    Makanan = 5,   // regional foods
};

class CultureCatalog {
public:
    static constexpr int kCategoryCount = 6;
    static constexpr int kProvinceCount = 33;
    // The province the learn screens leave out of the foods category (and
    // the quiz leaves out of every category).
    static constexpr int kSkippedProvince = 23;

    static bool validCategory(int category);
    static bool validProvince(int province);

    // The per-category tables, as they stand.
    static const std::string& picturePrefix(int category);       // "Tarian"
    static const std::string& titleVoice(int category);          // "title_tarian"
    static const std::string& itemVoicePrefix(int category);     // "tarian"
    static const std::string& categoryVoice(int category);       // "sfx/tarian_daerah"
    static const std::string& categoryWord(int category);        // "TARIAN"
    static const std::string& categoryButtonImage(int category); // "ButtonTarianDaerah.png"
    // The upper-case display name of the item of a category and province.
    static const std::string& itemName(int category, int province);

    // Naming rules.
    static std::string itemPicture(int category, int province);   // "Tarian5.png"
    static std::vector<std::string> itemPictures(int category);   // the 33 of a category
    static std::string mapPicture(int province);                  // "SceneBelajar/Peta1.png"
    static std::string titleVoiceName(int category);              // "sfx/title_rumah"
    static std::string provinceVoice(int province);               // "sfx/propinsi33"
    static std::string itemVoice(int category, int province);     // "sfx/musik30"
    // "sfx/disebut", then "sfx/rumah" for houses or "sfx/tari" for dances.
    static std::vector<std::string> connectorVoices(int category);
    static std::string titleText(int category);                   // "ALAT MUSIK DAERAH"
    // The title of the learn screens: titleText, but "PAKAIAN ADAT" for clothes.
    static std::string learnTitleText(int category);
    // CustomVar::txtRegion[province] (empty before CustomVar::initData).
    static std::string provinceName(int province);

    // Whether the learn screens show this province in this category
    // (every province but 23 in foods).
    static bool learnShows(int category, int province);

    static const char* const kDisebutVoice; // "sfx/disebut"
    static const char* const kRumahVoice;   // "sfx/rumah"
    static const char* const kTariVoice;    // "sfx/tari"
};
