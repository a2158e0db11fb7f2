// The culture catalogue: every item name letter for letter, the naming
// rules of pictures, maps, voices and titles, the foods gap at province 23,
// and look-ups out of range.
#include <gtest/gtest.h>

#include <string>

#include "core/CustomVar.h"
#include "eng/journal.h"
#include "learn/CultureCatalog.h"

namespace {

// By province: clothes, houses, dances, weapons, instruments, foods.
const char* const kItems[33][6] = {
    {"PIDIE", "ACEH", "SEUDATI", "RENCONG", "CANANG", "MIE ACEH"},
    {"KARO", "BOLON", "TORTOR", "PISO SURIT", "KENDANG MELAYU", "BIKA AMBON"},
    {"BATU SANGKAR", "GADANG", "PAYUNG", "KARIH", "SALUANG", "RENDANG"},
    {"TELUK BELANGA DAN KEBAYA", "SELASO JATUH KEMBAR", "TANDAK", "BADIK", "GAMBUS RIAU", "GULAI BELACAN"},
    {"BENGKULU", "PUSAKO BUBUNG LIMO", "BIDADARI", "KERIS", "DOLI", "PENDAP"},
    {"MELAYU JAMBI", "KEJANG LAKO", "SEKAPUR SIRIH", "KERIS", "GAMBUS JAMBI", "GULAI IKAN PATIN"},
    {"TELUK BELANGGA DAN KEBAYA", "LABUNG", "TANDAK", "PEDANG JENAWI", "TALEMPONG PACIK", "OTAK-OTAK"},
    {"AAESAN GEDE", "LIMAS", "PUTRI BEKHUSEK", "KERIS", "ACCORDION", "PEM MPEK"},
    {"MELAYU BANGKA BELITUNG", "LIMAS", "PUTRI BEKHUSEK", "SIWAR", "GAMBUS", "MIE BANGKA"},
    {"TULANG BAWANG", "NUWO SESAT", "MELINTING", "KERIS", "BENDE", "SERUIT"},
    {"BANTEN", "JOGLO CIREBON", "TOPENG", "KUJANG", "GENDANG", "SATE BANDENG"},
    {"BETAWI / ABANG NONE", "BETAWI", "JAIPONG", "GOLOK", "REBANA", "KERAK TELOR"},
    {"JAS TAQWA & KEBAYA", "JOGLO CIREBON", "MERAK", "KUJANG", "SERULING", "SURABI"},
    {"BESKAP & KEBAYA", "JOGLO", "GAMBYONG", "KERIS", "SITAR", "LUMPIA"},
    {"YOGYAKARTA", "JOGLO", "SERIMPI", "KERIS", "GONG", "NASI GUDEG"},
    {"MADURA", "JOGLO", "REMONG", "CLURIT", "BONANG", "RUJAK CINGUR"},
    {"PERANG", "ISTANA KASULTANAN", "MONONG", "MANDAU", "TUMA", "BUBUR PEDAS SAMBAS"},
    {"URANG BESUNUNG", "LAMIN", "GONG", "MANDAU", "SAMPE", "AYAM CINCANE"},
    {"BANJAR", "BANJAR", "BAKSA KEMBANG", "MANDAU", "KLEDI", "SOTO BANJAR"},
    {"SINJANG", "BETANG", "PUTRI MELAWEN", "MANDAU", "JAPEN", "JUHU SINGKAH"},
    {"MINAHASA", "PEWARIS", "MAENGKET", "KERIS", "KOLINTANG", "TILUTUAN"},
    {"GORONTALO", "DULOHUPA", "SARONDE", "BADIK", "GANDA", "BINTE BILUHUTA"},
    {"KULAVI", "SOURAJA", "LUMENSE", "PASATIMPO", "POPONDI", "SUP IKAN JANTUNG PISANG"},
    {"SULAWESI BARAT", "BANUA LAYUK", "KIPAS", "TOMBAK", "KECAPI", "KEPITING SOKA"},
    {"TORAJA", "TONGKONAN", "KIPAS", "BADIK", "ALOSU", "SUP KONRO"},
    {"BABUNG GINASAMANI", "MALIGE", "BALUMPA", "KERIS", "LADO-LADO", "LAPA-LAPA"},
    {"PAYAS AGUNG", "CANDI BENTAR", "LEGONG", "KERIS", "GAMELAN BALI", "AYAM BETUTU"},
    {"SUMBAWA", "DALAM LOKA SAMAWA", "MPAA LENGGO", "KERIS", "SERUNAI", "AYAM TALIWANG"},
    {"ROTE", "MUSALAKI", "GARENG LAMENG", "SUNDU", "SASANDO", "CATEMAK JAGUNG"},
    {"MALUKU", "BAILEO", "LENSO", "PARANG SALAWAKU", "FU", "GOHU IKAN"},
    {"MALUKU", "BAILEO", "LENSO", "PARANG SALAWAKU", "TIFA", "IKAN ASAR"},
    {"SERUNI", "HANOI", "SELAMAT DATANG", "PISAU BELATI", "TIFA-TOTO BUANG", "IKAN BAKAR MANOKWARI"},
    {"ASMAT", "HANOI", "SELAMAT DATANG", "PISAU BELATI", "TIFA TOTO BUANG", "PAPEDA"},
};

TEST(CultureCatalog, NamesEveryItemLetterForLetter) {
    for (int p = 0; p < 33; ++p)
        for (int c = 0; c < 6; ++c) EXPECT_EQ(CultureCatalog::itemName(c, p), kItems[p][c]) << c << " " << p;
    // Neighbours that differ by one character stay apart.
    EXPECT_NE(CultureCatalog::itemName(Pakaian, 3), CultureCatalog::itemName(Pakaian, 6));
    EXPECT_NE(CultureCatalog::itemName(AlatMusik, 31), CultureCatalog::itemName(AlatMusik, 32));
    EXPECT_EQ(CultureCatalog::itemName(Pakaian, 29), CultureCatalog::itemName(Pakaian, 30));
}

TEST(CultureCatalog, CategoryTables) {
    struct Row {
        const char *prefix, *title, *item, *voice, *word, *button, *titleText;
    };
    const Row rows[6] = {
        {"Pakaian", "title_pakaian", "pakaian", "sfx/pakaian_adat", "PAKAIAN", "ButtonPakaianAdat.png", "PAKAIAN DAERAH"},
        {"Rumah", "title_rumah", "rumah", "sfx/rumah_adat", "RUMAH", "ButtonRumahAdat.png", "RUMAH DAERAH"},
        {"Tarian", "title_tarian", "tarian", "sfx/tarian_daerah", "TARIAN", "ButtonTarianDaerah.png", "TARIAN DAERAH"},
        {"Senjata", "title_senjata", "senjata", "sfx/senjata_daerah", "SENJATA", "ButtonSenjataDaerah.png",
         "SENJATA DAERAH"},
        {"AlatMusik", "title_musik", "musik", "sfx/alat_musik_daerah", "ALAT MUSIK", "ButtonAlatMusikDaerah.png",
         "ALAT MUSIK DAERAH"},
        {"Makanan", "title_makanan", "makanan", "sfx/makanan_khas_daerah", "MAKANAN", "ButtonMakananDaerah.png",
         "MAKANAN DAERAH"},
    };
    for (int c = 0; c < 6; ++c) {
        const Row& r = rows[c];
        EXPECT_EQ(CultureCatalog::picturePrefix(c), r.prefix);
        EXPECT_EQ(CultureCatalog::titleVoice(c), r.title);
        EXPECT_EQ(CultureCatalog::titleVoiceName(c), std::string("sfx/") + r.title);
        EXPECT_EQ(CultureCatalog::itemVoicePrefix(c), r.item);
        EXPECT_EQ(CultureCatalog::categoryVoice(c), r.voice);
        EXPECT_EQ(CultureCatalog::categoryWord(c), r.word);
        EXPECT_EQ(CultureCatalog::categoryButtonImage(c), r.button);
        EXPECT_EQ(CultureCatalog::titleText(c), r.titleText);
        EXPECT_EQ(CultureCatalog::learnTitleText(c), c == 0 ? "PAKAIAN ADAT" : r.titleText);
    }
}

// Numbers in names run 1..33 without leading zeros.
TEST(CultureCatalog, NamingRules) {
    struct Case {
        std::string got, want;
    };
    const Case cases[] = {
        {CultureCatalog::itemPicture(Tarian, 4), "Tarian5.png"},
        {CultureCatalog::itemPicture(AlatMusik, 29), "AlatMusik30.png"},
        {CultureCatalog::itemPicture(Pakaian, 0), "Pakaian1.png"},
        {CultureCatalog::itemPicture(Makanan, 32), "Makanan33.png"},
        {CultureCatalog::itemVoice(AlatMusik, 29), "sfx/musik30"},
        {CultureCatalog::itemVoice(Rumah, 0), "sfx/rumah1"},
        {CultureCatalog::itemVoice(AlatMusik, 30), "sfx/musik31"},
        {CultureCatalog::mapPicture(0), "SceneBelajar/Peta1.png"},
        {CultureCatalog::mapPicture(32), "SceneBelajar/Peta33.png"},
        {CultureCatalog::provinceVoice(0), "sfx/propinsi1"},
        {CultureCatalog::provinceVoice(32), "sfx/propinsi33"},
        {CultureCatalog::itemName(AlatMusik, 29), "FU"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.got, c.want);

    const std::vector<std::string> pictures = CultureCatalog::itemPictures(Senjata);
    ASSERT_EQ(pictures.size(), 33u);
    EXPECT_EQ(pictures.front(), "Senjata1.png");
    EXPECT_EQ(pictures.back(), "Senjata33.png");

    using V = std::vector<std::string>;
    EXPECT_EQ(CultureCatalog::connectorVoices(Pakaian), V{"sfx/disebut"});
    EXPECT_EQ(CultureCatalog::connectorVoices(Rumah), (V{"sfx/disebut", "sfx/rumah"}));
    EXPECT_EQ(CultureCatalog::connectorVoices(Tarian), (V{"sfx/disebut", "sfx/tari"}));

    CustomVar::initData();
    EXPECT_EQ(CultureCatalog::provinceName(0), "NANGROE ACEH DARUSSALAM");
    EXPECT_EQ(CultureCatalog::provinceName(20), "SELAWESI UTARA");
}

TEST(CultureCatalog, LearnScreensSkipProvince23InFoodsOnly) {
    for (int c = 0; c < 6; ++c)
        for (int p = 0; p < 33; ++p) EXPECT_EQ(CultureCatalog::learnShows(c, p), !(c == Makanan && p == 23)) << c << p;
    EXPECT_EQ(CultureCatalog::itemName(Makanan, 23), "KEPITING SOKA");
}

TEST(CultureCatalog, OutOfRangeLogsOneLineAndAnswersEmpty) {
    struct Case {
        const char* what;
        std::string got;
    };
    eng::Journal::instance().clear();
    const Case cases[] = {
        {"category -1", CultureCatalog::picturePrefix(-1)},
        {"category 6", CultureCatalog::categoryButtonImage(6)},
        {"province 33", CultureCatalog::itemName(0, 33)},
        {"province -1", CultureCatalog::itemPicture(0, -1)},
        {"map 33", CultureCatalog::mapPicture(33)},
        {"voice 6", CultureCatalog::itemVoice(6, 0)},
        {"title 6", CultureCatalog::learnTitleText(6)},
    };
    for (const Case& c : cases) EXPECT_EQ(c.got, "") << c.what;
    EXPECT_EQ(eng::Journal::instance().records("log").size(), std::size(cases));
    EXPECT_TRUE(CultureCatalog::itemPictures(7).empty());
    EXPECT_FALSE(CultureCatalog::learnShows(6, 0));
}

} // namespace
