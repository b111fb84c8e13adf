// The names the demo data is made of.
#include "demo_names.h"

namespace merleg::demo {

// Each list is a function-local static, built once on the first call and kept for the rest of the
// program, so every caller gets a reference to the same vector. Entries are {name, town, postcode,
// carrier}. The first 50 have carrier false and the last 10 have carrier true, 60 in all, so code
// that picks carriers should go by the flag and not by position.
const std::vector<DemoPartner>& Partners() {
    static const std::vector<DemoPartner> list = {
        {"Agro-Mező Kft.", "Hajdúszoboszló", "4200", false},
        {"Alföldi Gabona Zrt.", "Debrecen", "4031", false},
        {"Hajdú Termény Kft.", "Hajdúnánás", "4080", false},
        {"Bihari Mezőgazdasági Zrt.", "Berettyóújfalu", "4100", false},
        {"Tiszamenti Agrár Kft.", "Szolnok", "5000", false},
        {"Körös-Agro Bt.", "Békéscsaba", "5600", false},
        {"Nagykunsági Gazdák Szövetkezete", "Karcag", "5300", false},
        {"Szarvasi Vetőmag Kft.", "Szarvas", "5540", false},
        {"Kiskunsági Termelő Kft.", "Kecskemét", "6000", false},
        {"Csongrádi Gabonatároló Zrt.", "Hódmezővásárhely", "6800", false},
        {"Mezőtúri Mag Kft.", "Mezőtúr", "5400", false},
        {"Nyírségi Agrocentrum Kft.", "Nyíregyháza", "4400", false},
        {"Bánáti Malom Zrt.", "Makó", "6900", false},
        {"Pannon Takarmány Kft.", "Kaposvár", "7400", false},
        {"Dunántúli Gabona Kft.", "Székesfehérvár", "8000", false},
        {"Sárréti Agrár Zrt.", "Szeghalom", "5520", false},
        {"Hortobágyi Gazdaság Kft.", "Balmazújváros", "4060", false},
        {"Jászsági Termény Bt.", "Jászberény", "5100", false},
        {"Bácskai Szója Kft.", "Baja", "6500", false},
        {"Tolnai Olajos Mag Kft.", "Szekszárd", "7100", false},
        {"Kiss János e.v.", "Püspökladány", "4150", false},
        {"Nagy Péter őstermelő", "Kaba", "4183", false},
        {"Szabó István őstermelő", "Nádudvar", "4181", false},
        {"Tóth Ferenc e.v.", "Derecske", "4130", false},
        {"Varga Zoltán őstermelő", "Földes", "4177", false},
        {"Horváth László e.v.", "Sárrétudvari", "4171", false},
        {"Kovács Gábor őstermelő", "Hajdúszovát", "4212", false},
        {"Molnár Sándor e.v.", "Tetétlen", "4184", false},
        {"Németh József őstermelő", "Báránd", "4161", false},
        {"Farkas Tibor e.v.", "Nagyrábé", "4173", false},
        {"Balogh Attila őstermelő", "Bihartorda", "4174", false},
        {"Papp Imre e.v.", "Komádi", "4138", false},
        {"Lakatos Mihály őstermelő", "Zsáka", "4142", false},
        {"Takács Ernő e.v.", "Vésztő", "5530", false},
        {"Juhász Béla őstermelő", "Füzesgyarmat", "5525", false},
        {"Mészáros Lajos e.v.", "Dévaványa", "5510", false},
        {"Oláh Gyula őstermelő", "Gyomaendrőd", "5500", false},
        {"Simon Károly e.v.", "Kisújszállás", "5310", false},
        {"Rácz Dezső őstermelő", "Túrkeve", "5420", false},
        {"Fekete Ödön e.v.", "Kenderes", "5331", false},
        {"Szűcs Árpád őstermelő", "Tiszafüred", "5350", false},
        {"Pintér Győző e.v.", "Egyek", "4069", false},
        {"Ördög Ágnes őstermelő", "Polgár", "4090", false},
        {"Győri Ügyes Gazda Kft.", "Győr", "9021", false},
        {"Cereália Malomipari Zrt.", "Budapest", "1097", false},
        {"Gabonakereskedő Kft.", "Budapest", "1117", false},
        {"Export-Grain Hungária Kft.", "Szeged", "6724", false},
        {"Olajütő Kft.", "Martfű", "5435", false},
        {"Takarmánykeverő Zrt.", "Bábolna", "2943", false},
        {"Agrofrissítő Szövetkezet", "Tiszaföldvár", "5430", false},
        {"Trans-Alföld Kft.", "Debrecen", "4030", true},
        {"Gyors Fuvar Bt.", "Hajdúböszörmény", "4220", true},
        {"Kamionos Kft.", "Nyíregyháza", "4405", true},
        {"Tiszai Logisztika Zrt.", "Szolnok", "5008", true},
        {"Szabó és Társa Fuvarozó Bt.", "Karcag", "5300", true},
        {"Pusztai Szállítmányozás Kft.", "Kecskemét", "6000", true},
        {"Körösi Fuvarozó Kft.", "Gyula", "5700", true},
        {"Hajdúsági Transz Kft.", "Hajdúszoboszló", "4200", true},
        {"Mezőgép Szállító Bt.", "Mezőkövesd", "3400", true},
        {"Bihar-Trans Kft.", "Berettyóújfalu", "4100", true},
    };
    return list;
}

// Eighteen street names with no town attached, since nothing here ties a street to a partner's
// town or postcode.
const std::vector<const char*>& Streets() {
    static const std::vector<const char*> list = {
        "Fő utca",
        "Kossuth Lajos utca",
        "Petőfi Sándor utca",
        "Rákóczi út",
        "Ady Endre utca",
        "Béke utca",
        "Dózsa György út",
        "Széchenyi István tér",
        "Arany János utca",
        "Szabadság tér",
        "Bem József utca",
        "Jókai Mór utca",
        "Malom utca",
        "Ipari park",
        "Külterület",
        "Vasút utca",
        "Tanya",
        "Gábor Áron utca",
    };
    return list;
}

const std::vector<DemoArticle>& Articles() {
    // Fields follow DemoArticle: name, VTSZ code, unit, base moisture, factor, storage loss, the
    // low and high ends of intake moisture, and the grain flag. The first 11 are grains with
    // drying values, for example wheat at 11.0 to 15.5 around a base of 14.0, and maize at 15.0 to
    // 30.0, wholly above it. The last 4 have grain false and all five numbers zero, with unit
    // "zsák" or "bála" except the limestone powder, which has an empty unit. Codes repeat (1001,
    // 1003 and 1005 each appear twice), so a code does not identify an article.
    static const std::vector<DemoArticle> list = {
        {"Búza (étkezési)", "1001", "", 14.0, 0.0, 0.3, 11.0, 15.5, true},
        {"Takarmánybúza", "1001", "", 14.0, 0.0, 0.3, 11.5, 16.5, true},
        {"Kukorica", "1005", "", 14.0, 0.1, 0.5, 15.0, 30.0, true},
        {"Napraforgó", "1206", "", 8.0, 0.0, 0.4, 6.5, 12.0, true},
        {"Repce", "1205", "", 8.0, 0.0, 0.4, 6.5, 11.0, true},
        {"Őszi árpa", "1003", "", 14.0, 0.0, 0.3, 11.0, 16.0, true},
        {"Tavaszi árpa", "1003", "", 14.0, 0.0, 0.3, 11.0, 16.0, true},
        {"Zab", "1004", "", 14.0, 0.0, 0.3, 11.0, 16.0, true},
        {"Tritikálé", "1008", "", 14.0, 0.0, 0.3, 11.0, 16.0, true},
        {"Szója", "1201", "", 13.0, 0.05, 0.4, 12.0, 18.0, true},
        {"Cirok", "1007", "", 14.0, 0.0, 0.3, 13.0, 22.0, true},
        {"Műtrágya NPK 15-15-15", "3105", "zsák", 0, 0, 0, 0, 0, false},
        {"Vetőmag (kukorica)", "1005", "zsák", 0, 0, 0, 0, 0, false},
        {"Szalmabála", "1213", "bála", 0, 0, 0, 0, 0, false},
        {"Mészkőpor", "2521", "", 0, 0, 0, 0, 0, false},
    };
    return list;
}

// Fields are short name, long name, kind, drying, pieces, container, perPiece, extra-field
// definition and delivery pattern. Kind is B for FELV, BETAR, BERSZAR and KONT, K for ERTEK, KITAR
// and ZSAKOS, and X for IDEGEN. Drying is set only on FELV, BETAR and BERSZAR. ZSAKOS alone has
// pieces and perPiece, and KONT alone has container. Definitions are pipe-separated key=value
// pairs, and only the K types carry a delivery pattern.
const std::vector<DemoMoveType>& MoveTypes() {
    static const std::vector<DemoMoveType> list = {
        {"FELV", "Felvásárlás", "B", true, false, false, false, "tabla=1|minoseg=1", ""},
        {"BETAR", "Betárolás (bértárolás)", "B", true, false, false, false, "tabla=1|minoseg=1", ""},
        {"BERSZAR", "Bérszárítás", "B", true, false, false, false, "tabla=1|minoseg=0", ""},
        {"ERTEK", "Értékesítés", "K", false, false, false, false, "tabla=0|minoseg=1", "SZ-####/A"},
        {"KITAR", "Kitárolás", "K", false, false, false, false, "", "KT-#####"},
        {"ZSAKOS", "Zsákos kiszállítás", "K", false, true, false, true, "", "ZS-####"},
        {"KONT", "Konténeres beszállítás", "B", false, false, true, false, "", ""},
        {"IDEGEN", "Idegen mérés", "X", false, false, false, false, "", ""},
    };
    return list;
}

// Ten free-text ticket remarks, held as C strings like Streets and Fields.
const std::vector<const char*>& Remarks() {
    static const std::vector<const char*> list = {
        "Nedves tétel",
        "Minta laborba küldve",
        "Ponyva sérült",
        "Sürgős rakodás",
        "Utólagos minőségvizsgálat",
        "Részszállítás",
        "Keverék tétel, külön tárolni",
        "Szerződés: 2/B",
        "Reklamáció alatt",
        "Éjszakai szárítás",
    };
    return list;
}

// Eight parcel names for the "tabla" extra field, which the MoveTypes definitions switch on
// (tabla=1) for FELV, BETAR and BERSZAR only.
const std::vector<const char*>& Fields() {
    static const std::vector<const char*> list = {
        "Alsó-rét", "Felső-dűlő", "Kastély-tag", "Nagy-tábla", "Csárda-föld", "Malom-dűlő", "Homokos", "Szik-tábla",
    };
    return list;
}

} // namespace merleg::demo
