#include "learn/CultureCatalog.h"

#include "core/CustomVar.h"
#include "eng/log.h"

namespace {

using Row = const char* const[CultureCatalog::kCategoryCount];

// One column per category, in category order.
Row kPicturePrefix = {"Pakaian", "Rumah", "Tarian", "Senjata", "AlatMusik", "Makanan"};
Row kTitleVoice = {"title_pakaian", "title_rumah", "title_tarian",
                   "title_senjata", "title_musik", "title_makanan"};
Row kItemVoicePrefix = {"pakaian", "rumah", "tarian", "senjata", "musik", "makanan"};
Row kCategoryVoice = {"sfx/pakaian_adat",   "sfx/rumah_adat",        "sfx/tarian_daerah",
                      "sfx/senjata_daerah", "sfx/alat_musik_daerah", "sfx/makanan_khas_daerah"};
Row kCategoryWord = {"PAKAIAN", "RUMAH", "TARIAN", "SENJATA", "ALAT MUSIK", "MAKANAN"};
Row kCategoryButtonImage = {"ButtonPakaianAdat.png",   "ButtonRumahAdat.png",
                            "ButtonTarianDaerah.png",  "ButtonSenjataDaerah.png",
                            "ButtonAlatMusikDaerah.png", "ButtonMakananDaerah.png"};

// The item names, letter for letter: several provinces share an item, and
// some neighbours differ by a single character on purpose.
const char* const kItemNames[CultureCatalog::kCategoryCount][CultureCatalog::kProvinceCount] = {
    // clothes
    {"PIDIE", "KARO", "BATU SANGKAR", "TELUK BELANGA DAN KEBAYA", "BENGKULU", "MELAYU JAMBI",
     "TELUK BELANGGA DAN KEBAYA", "AAESAN GEDE", "MELAYU BANGKA BELITUNG", "TULANG BAWANG",
     "BANTEN", "BETAWI / ABANG NONE", "JAS TAQWA & KEBAYA", "BESKAP & KEBAYA", "YOGYAKARTA",
     "MADURA", "PERANG", "URANG BESUNUNG", "BANJAR", "SINJANG", "MINAHASA", "GORONTALO", "KULAVI",
     "SULAWESI BARAT", "TORAJA", "BABUNG GINASAMANI", "PAYAS AGUNG", "SUMBAWA", "ROTE", "MALUKU",
     "MALUKU", "SERUNI", "ASMAT"},
    // houses
    {"ACEH", "BOLON", "GADANG", "SELASO JATUH KEMBAR", "PUSAKO BUBUNG LIMO", "KEJANG LAKO",
     "LABUNG", "LIMAS", "LIMAS", "NUWO SESAT", "JOGLO CIREBON", "BETAWI", "JOGLO CIREBON", "JOGLO",
     "JOGLO", "JOGLO", "ISTANA KASULTANAN", "LAMIN", "BANJAR", "BETANG", "PEWARIS", "DULOHUPA",
     "SOURAJA", "BANUA LAYUK", "TONGKONAN", "MALIGE", "CANDI BENTAR", "DALAM LOKA SAMAWA",
     "MUSALAKI", "BAILEO", "BAILEO", "HANOI", "HANOI"},
    // dances
    {"SEUDATI", "TORTOR", "PAYUNG", "TANDAK", "BIDADARI", "SEKAPUR SIRIH", "TANDAK",
     "PUTRI BEKHUSEK", "PUTRI BEKHUSEK", "MELINTING", "TOPENG", "JAIPONG", "MERAK", "GAMBYONG",
     "SERIMPI", "REMONG", "MONONG", "GONG", "BAKSA KEMBANG", "PUTRI MELAWEN", "MAENGKET",
     "SARONDE", "LUMENSE", "KIPAS", "KIPAS", "BALUMPA", "LEGONG", "MPAA LENGGO", "GARENG LAMENG",
     "LENSO", "LENSO", "SELAMAT DATANG", "SELAMAT DATANG"},
    // weapons
    {"RENCONG", "PISO SURIT", "KARIH", "BADIK", "KERIS", "KERIS", "PEDANG JENAWI", "KERIS",
     "SIWAR", "KERIS", "KUJANG", "GOLOK", "KUJANG", "KERIS", "KERIS", "CLURIT", "MANDAU", "MANDAU",
     "MANDAU", "MANDAU", "KERIS", "BADIK", "PASATIMPO", "TOMBAK", "BADIK", "KERIS", "KERIS",
     "KERIS", "SUNDU", "PARANG SALAWAKU", "PARANG SALAWAKU", "PISAU BELATI", "PISAU BELATI"},
    // instruments
    {"CANANG", "KENDANG MELAYU", "SALUANG", "GAMBUS RIAU", "DOLI", "GAMBUS JAMBI",
     "TALEMPONG PACIK", "ACCORDION", "GAMBUS", "BENDE", "GENDANG", "REBANA", "SERULING", "SITAR",
     "GONG", "BONANG", "TUMA", "SAMPE", "KLEDI", "JAPEN", "KOLINTANG", "GANDA", "POPONDI",
     "KECAPI", "ALOSU", "LADO-LADO", "GAMELAN BALI", "SERUNAI", "SASANDO", "FU", "TIFA",
     "TIFA-TOTO BUANG", "TIFA TOTO BUANG"},
    // foods
    {"MIE ACEH", "BIKA AMBON", "RENDANG", "GULAI BELACAN", "PENDAP", "GULAI IKAN PATIN",
     "OTAK-OTAK", "PEM MPEK", "MIE BANGKA", "SERUIT", "SATE BANDENG", "KERAK TELOR", "SURABI",
     "LUMPIA", "NASI GUDEG", "RUJAK CINGUR", "BUBUR PEDAS SAMBAS", "AYAM CINCANE", "SOTO BANJAR",
     "JUHU SINGKAH", "TILUTUAN", "BINTE BILUHUTA", "SUP IKAN JANTUNG PISANG", "KEPITING SOKA",
     "SUP KONRO", "LAPA-LAPA", "AYAM BETUTU", "AYAM TALIWANG", "CATEMAK JAGUNG", "GOHU IKAN",
     "IKAN ASAR", "IKAN BAKAR MANOKWARI", "PAPEDA"},
};

const std::string& emptyText() {
    static const std::string empty;
    return empty;
}

// The texts as strings, built once, so look-ups can answer references.
struct Tables {
    std::string picturePrefix[CultureCatalog::kCategoryCount];
    std::string titleVoice[CultureCatalog::kCategoryCount];
    std::string itemVoicePrefix[CultureCatalog::kCategoryCount];
    std::string categoryVoice[CultureCatalog::kCategoryCount];
    std::string categoryWord[CultureCatalog::kCategoryCount];
    std::string categoryButtonImage[CultureCatalog::kCategoryCount];
    std::string itemNames[CultureCatalog::kCategoryCount][CultureCatalog::kProvinceCount];

    Tables() {
        for (int c = 0; c < CultureCatalog::kCategoryCount; ++c) {
            picturePrefix[c] = kPicturePrefix[c];
            titleVoice[c] = kTitleVoice[c];
            itemVoicePrefix[c] = kItemVoicePrefix[c];
            categoryVoice[c] = kCategoryVoice[c];
            categoryWord[c] = kCategoryWord[c];
            categoryButtonImage[c] = kCategoryButtonImage[c];
            for (int p = 0; p < CultureCatalog::kProvinceCount; ++p) itemNames[c][p] = kItemNames[c][p];
        }
    }
};

const Tables& tables() {
    static const Tables t;
    return t;
}

bool checkCategory(int category, const char* what) {
    if (CultureCatalog::validCategory(category)) return true;
    eng::logf("CultureCatalog: %s asked for category %d, outside 0..5", what, category);
    return false;
}

bool checkProvince(int province, const char* what) {
    if (CultureCatalog::validProvince(province)) return true;
    eng::logf("CultureCatalog: %s asked for province %d, outside 0..32", what, province);
    return false;
}

bool checkBoth(int category, int province, const char* what) {
    return checkCategory(category, what) && checkProvince(province, what);
}

std::string numbered(const std::string& prefix, int province, const std::string& suffix) {
    return prefix + std::to_string(province + 1) + suffix;
}

} // namespace

const char* const CultureCatalog::kDisebutVoice = "sfx/disebut";
const char* const CultureCatalog::kRumahVoice = "sfx/rumah";
const char* const CultureCatalog::kTariVoice = "sfx/tari";

bool CultureCatalog::validCategory(int category) { return category >= 0 && category < kCategoryCount; }

bool CultureCatalog::validProvince(int province) { return province >= 0 && province < kProvinceCount; }

const std::string& CultureCatalog::picturePrefix(int category) {
    return checkCategory(category, "picturePrefix") ? tables().picturePrefix[category] : emptyText();
}

const std::string& CultureCatalog::titleVoice(int category) {
    return checkCategory(category, "titleVoice") ? tables().titleVoice[category] : emptyText();
}

const std::string& CultureCatalog::itemVoicePrefix(int category) {
    return checkCategory(category, "itemVoicePrefix") ? tables().itemVoicePrefix[category] : emptyText();
}

const std::string& CultureCatalog::categoryVoice(int category) {
    return checkCategory(category, "categoryVoice") ? tables().categoryVoice[category] : emptyText();
}

const std::string& CultureCatalog::categoryWord(int category) {
    return checkCategory(category, "categoryWord") ? tables().categoryWord[category] : emptyText();
}

const std::string& CultureCatalog::categoryButtonImage(int category) {
    return checkCategory(category, "categoryButtonImage") ? tables().categoryButtonImage[category] : emptyText();
}

const std::string& CultureCatalog::itemName(int category, int province) {
    return checkBoth(category, province, "itemName") ? tables().itemNames[category][province] : emptyText();
}

std::string CultureCatalog::itemPicture(int category, int province) {
    if (!checkBoth(category, province, "itemPicture")) return {};
    return numbered(tables().picturePrefix[category], province, ".png");
}

std::vector<std::string> CultureCatalog::itemPictures(int category) {
    std::vector<std::string> names;
    if (!checkCategory(category, "itemPictures")) return names;
    for (int p = 0; p < kProvinceCount; ++p) names.push_back(numbered(tables().picturePrefix[category], p, ".png"));
    return names;
}

std::string CultureCatalog::mapPicture(int province) {
    if (!checkProvince(province, "mapPicture")) return {};
    return numbered("SceneBelajar/Peta", province, ".png");
}

std::string CultureCatalog::titleVoiceName(int category) {
    if (!checkCategory(category, "titleVoiceName")) return {};
    return "sfx/" + tables().titleVoice[category];
}

std::string CultureCatalog::provinceVoice(int province) {
    if (!checkProvince(province, "provinceVoice")) return {};
    return numbered("sfx/propinsi", province, "");
}

std::string CultureCatalog::itemVoice(int category, int province) {
    if (!checkBoth(category, province, "itemVoice")) return {};
    return numbered("sfx/" + tables().itemVoicePrefix[category], province, "");
}

std::vector<std::string> CultureCatalog::connectorVoices(int category) {
    if (!checkCategory(category, "connectorVoices")) return {};
    std::vector<std::string> voices{kDisebutVoice};
    if (category == Rumah) voices.emplace_back(kRumahVoice);
    if (category == Tarian) voices.emplace_back(kTariVoice);
    return voices;
}

std::string CultureCatalog::titleText(int category) {
    if (!checkCategory(category, "titleText")) return {};
    return tables().categoryWord[category] + " DAERAH";
}

std::string CultureCatalog::learnTitleText(int category) {
    if (category == Pakaian) return "PAKAIAN ADAT";
    return titleText(category);
}

std::string CultureCatalog::provinceName(int province) {
    if (!checkProvince(province, "provinceName")) return {};
    if (province >= static_cast<int>(CustomVar::txtRegion.size())) {
        eng::logf("CultureCatalog: no name for province %d yet", province);
        return {};
    }
    return CustomVar::txtRegion[static_cast<size_t>(province)];
}

bool CultureCatalog::learnShows(int category, int province) {
    if (!validCategory(category) || !validProvince(province)) return false;
    return !(category == Makanan && province == kSkippedProvince);
}
