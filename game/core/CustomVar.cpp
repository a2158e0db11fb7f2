#include "core/CustomVar.h"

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
