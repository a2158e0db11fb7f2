#include "learn/DialogBelajarDetail.h"

// The dance descriptions: plain sentences for young children, one text
// per province; provinces that share a dance share its text.
#include <array>
#include <iterator>
#include <vector>

#include "eng/log.h"
#include "learn/CultureCatalog.h"

namespace {

const char* const kTexts[] = {
    // 0 Seudati
        "Tari Seudati adalah tarian dari Aceh. Tarian ini dibawakan oleh sekelompok penari laki-laki. "
        "Mereka bertepuk tangan, menjentikkan jari, menepuk dada, dan menghentakkan kaki. Seudati tidak "
        "memakai alat musik. Iramanya datang dari gerakan tubuh dan nyanyian para penari. Penari bergerak"
        " bersama dengan cepat dan kompak.",
    // 1 Tortor
        "Tari Tortor adalah tarian suku Batak dari Sumatera Utara. Penari bergerak pelan mengikuti musik "
        "gondang. Mereka memakai kain ulos di pundak. Para penari Tortor menari bersama.",
    // 2 Payung
        "Tari payung adalah tarian yang melambangkan kasih sayang. Tarian ini berasal dari Sumatera "
        "Barat. Penari laki-laki dan perempuan menari berpasangan. Penari membawa payung yang dibuka dan "
        "diputar dengan indah. Payung itu berarti saling menjaga dan melindungi.",
    // 3 Tandak
        "Tari Tandak adalah tarian Melayu. Tarian ini dibawakan oleh penari laki-laki dan perempuan. "
        "Mereka menari dengan gerakan kaki yang lincah mengikuti irama musik Melayu. Di permainan ini, "
        "Tari Tandak mewakili Riau dan Kepulauan Riau.",
    // 4 Bidadari
        "Tari Bidadari adalah tarian daerah yang di permainan ini mewakili Bengkulu. Bidadari adalah "
        "putri cantik dari kahyangan dalam cerita dongeng. Penari bergerak dengan lembut dan anggun "
        "mengikuti irama musik.",
    // 5 Sekapur Sirih
        "Tari Sekapur Sirih adalah tarian dari Jambi untuk menyambut tamu yang dihormati. Penari "
        "perempuan menari dengan lembut dan ramah. Mereka membawa wadah berisi daun sirih. Daun sirih itu"
        " diberikan kepada tamu sebagai tanda selamat datang.",
    // 7 Putri Bekhusek
        "Tari Putri Bekhusek adalah tarian daerah Indonesia. Di permainan ini, tarian ini mewakili "
        "Sumatera Selatan dan Bangka Belitung. Kata putri berarti anak perempuan raja. Penari bergerak "
        "mengikuti irama musik dengan sabar dan teratur.",
    // 9 Melinting
        "Tari Melinting adalah tarian dari Lampung. Dahulu tarian ini hanya ditampilkan di lingkungan "
        "keluarga ratu Melinting. Sekarang tarian ini ditampilkan untuk menyambut tamu dan pada acara-"
        "acara besar. Penari laki-laki dan perempuan menari bersama.",
    // 10 Topeng
        "Tari Topeng adalah tarian yang penarinya memakai topeng. Topeng menutupi wajah penari. Setiap "
        "topeng punya wajah dan warna sendiri. Dengan topeng itu penari memerankan tokoh dalam sebuah "
        "cerita. Tari topeng ada di banyak daerah di Pulau Jawa.",
    // 11 Jaipong
        "Tari Jaipong adalah tarian yang gerakannya lincah dan riang. Tarian ini berasal dari tanah Sunda"
        " di Jawa Barat. Musiknya diiringi kendang yang berbunyi meriah. Penari menari dengan gerakan "
        "tangan, bahu, dan pinggul yang cepat.",
    // 12 Merak
        "Tari Merak adalah tarian dari Jawa Barat. Tarian ini meniru burung merak yang sedang memamerkan "
        "bulu ekornya yang indah. Penari perempuan memakai baju berwarna cerah dengan sayap seperti bulu "
        "merak. Saat tangan dibentangkan, sayap itu terbuka lebar seperti ekor merak.",
    // 13 Gambyong
        "Tari Gambyong adalah tarian dari Jawa Tengah. Tarian ini dibawakan oleh penari perempuan. "
        "Gerakannya lembut dan luwes. Penari menari diiringi musik gamelan. Tari Gambyong sering "
        "ditampilkan untuk menyambut tamu.",
    // 14 Serimpi
        "Tari Serimpi adalah tarian dari keraton di Yogyakarta. Tarian ini biasanya dibawakan oleh empat "
        "penari perempuan. Gerakannya pelan, lembut, dan sopan. Penari menari diiringi musik gamelan "
        "Jawa.",
    // 15 Remong
        "Tari Remong adalah tarian daerah yang di permainan ini mewakili Jawa Timur. Penari bergerak "
        "dengan tegas mengikuti irama kendang. Menari bersama teman membuat hati senang dan tubuh sehat.",
    // 16 Monong
        "Tari Monong adalah tarian suku Dayak dari Kalimantan Barat. Dahulu tarian ini dibawakan untuk "
        "mendoakan orang yang sakit supaya lekas sembuh. Penari menari diiringi musik dan nyanyian.",
    // 17 Gong
        "Tari Gong adalah tarian suku Dayak dari Kalimantan Timur. Penari perempuan menari di atas sebuah"
        " gong. Gerakannya pelan dan anggun. Penari memegang hiasan bulu burung enggang di kedua "
        "tangannya.",
    // 18 Baksa Kembang
        "Tari Baksa Kembang adalah tarian dari Kalimantan Selatan. Tarian ini dibawakan untuk menyambut "
        "tamu. Penari perempuan membawa rangkaian bunga. Kembang artinya bunga. Di akhir tarian, bunga "
        "itu diberikan kepada tamu.",
    // 19 Putri Melawen
        "Tari Putri Melawen adalah tarian daerah yang di permainan ini mewakili Kalimantan Tengah. Kata "
        "putri berarti anak perempuan raja. Penari bergerak pelan dan anggun mengikuti irama musik.",
    // 20 Maengket
        "Tari Maengket adalah tarian suku Minahasa dari Sulawesi Utara. Tarian ini dibawakan saat panen "
        "padi sebagai tanda syukur. Banyak penari laki-laki dan perempuan menari bersama sambil "
        "bernyanyi.",
    // 21 Saronde
        "Tari Saronde adalah tarian dari Gorontalo. Tarian ini ditampilkan pada acara pernikahan. Penari "
        "menari dengan memakai selendang. Selendang itu digerakkan dan dikibaskan mengikuti irama musik.",
    // 22 Lumense
        "Tari Lumense adalah tarian daerah yang di permainan ini mewakili Sulawesi Tengah. Di Indonesia "
        "ada banyak sekali tarian daerah. Setiap daerah punya tarian sendiri, dengan gerakan, musik, dan "
        "pakaian yang berbeda. Kalau kamu menonton sebuah tarian, coba perhatikan beberapa hal. Pertama, "
        "lihat gerakan penarinya. Ada gerakan yang pelan dan lembut, ada juga yang cepat dan lincah. "
        "Kedua, dengarkan musiknya. Penari selalu bergerak mengikuti irama musik. Ketiga, lihat pakaian "
        "dan hiasan kepala mereka. Penari biasanya memakai pakaian adat yang indah dan berwarna cerah. "
        "Ada juga penari yang membawa benda, misalnya kipas, selendang, payung, atau sapu tangan. "
        "Keempat, hitung penarinya. Ada tarian yang dibawakan satu orang, ada juga yang dibawakan "
        "bersama-sama. Untuk bisa menari dengan bagus, penari harus rajin berlatih. Mereka berlatih "
        "berkali-kali sampai gerakannya kompak. Saat menonton pertunjukan tari, duduklah dengan tenang "
        "dan jangan berisik. Setelah tarian selesai, berikan tepuk tangan untuk para penari. Dengan "
        "mengenal tarian daerah, kita ikut menjaga budaya Indonesia.",
    // 23 Kipas
        "Tari Kipas adalah tarian yang penarinya membawa kipas. Kipas itu dibuka, ditutup, dan digerakkan"
        " dengan indah mengikuti musik. Di permainan ini, Tari Kipas mewakili Sulawesi Barat.",
    // 24 Kipas
        "Tari Kipas dari Sulawesi Selatan dikenal dengan nama Tari Kipas Pakarena. Penari perempuan "
        "bergerak pelan dan lembut sambil memainkan kipas. Musik pengiringnya justru terdengar cepat dan "
        "bersemangat, dengan bunyi gendang yang keras.",
    // 25 Balumpa
        "Tari Balumpa adalah tarian daerah yang di permainan ini mewakili Sulawesi Tenggara. Penari "
        "bergerak bersama mengikuti irama musik. Gerakan yang kompak membuat tarian terlihat indah.",
    // 26 Legong
        "Tari Legong adalah tarian dari Bali. Tarian ini dibawakan oleh penari perempuan. Penari memakai "
        "pakaian berwarna emas yang berkilau. Gerakan jari, tangan, dan mata penari sangat lincah. Tari "
        "Legong diiringi musik gamelan Bali.",
    // 27 Mpaa Lenggo
        "Tari Mpaa Lenggo adalah tarian dari Bima di Nusa Tenggara Barat. Dahulu tarian ini ditampilkan "
        "di istana kesultanan Bima. Penari bergerak dengan pelan dan sopan mengikuti irama musik.",
    // 28 Gareng Lameng
        "Tari Gareng Lameng adalah tarian daerah yang di permainan ini mewakili Nusa Tenggara Timur. "
        "Penari bergerak bersama mengikuti irama musik. Tarian daerah membuat kita mengenal budaya "
        "Indonesia.",
    // 29 Lenso
        "Tari Lenso adalah tarian dari Maluku. Lenso artinya sapu tangan. Penari menari sambil memegang "
        "dan melambaikan sapu tangan. Tarian ini sering ditarikan bersama-sama dengan riang.",
    // 31 Selamat Datang
        "Tari Selamat Datang adalah tarian dari Papua untuk menyambut tamu. Selamat datang artinya kami "
        "senang kamu datang. Penari menari dengan gembira di depan tamu-tamu yang baru tiba.",
};

// Which text each province shows.
constexpr std::array<int, CultureCatalog::kProvinceCount> kTextOf = {
    0, 1, 2, 3, 4, 5, 3, 6, 6, 7, 8, 9, 10, 11, 12, 13, 14,
    15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 27, 28, 28,
};

} // namespace

const std::string& DialogBelajarDetail::danceDescription(int province) {
    static const std::vector<std::string> texts(std::begin(kTexts), std::end(kTexts));
    static const std::string empty;
    if (!CultureCatalog::validProvince(province)) {
        eng::logf("DialogBelajarDetail: no description for province %d", province);
        return empty;
    }
    return texts[static_cast<size_t>(kTextOf[static_cast<size_t>(province)])];
}
