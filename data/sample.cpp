/*
 * Fills an open database with a made-up office registry inside one transaction. It writes master
 * rows (employees, types, places, departments, areas, clients), then documents with their notes
 * and attachment rows, and then loans. Every random choice comes from an Rng seeded by `seed`, and
 * a second Rng derived from the same seed plans the loans, so one seed and one `today` always give
 * the same rows. Loans are planned before documents because an out document's row carries its open
 * loan's key and borrower. Keys for both tables are reserved through nextKey() and written
 * explicitly.
 */
#include "sample.h"

#include "database.h"

#include <QString>
#include <sqlite3.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace data {
namespace {

using Strings = std::vector<std::string_view>;

// splitmix64: tiny, fast and the same on every platform, so a seed always gives the same office.
class Rng {
public:
    // The seed goes through one multiply-add before use, so seed 0 starts from the added constant
    // rather than from zero.
    explicit Rng(std::uint64_t seed) : s_(seed * 0x2545F4914F6CDD1Dull + 0x9E3779B97F4A7C15ull) {}
    // Each call advances the state by a fixed odd step and scrambles a copy with
    // xor-shift-multiply rounds. The state itself never depends on earlier outputs.
    std::uint64_t next() {
        std::uint64_t z = (s_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // Takes the high bits modulo n. An n of 1 or less gives 0, so between(lo, hi) with hi <= lo
    // returns lo.
    int below(int n) { return n <= 1 ? 0 : int((next() >> 16) % std::uint64_t(n)); }
    int between(int lo, int hi) { return lo + below(hi - lo + 1); }
    // The high 53 bits, scaled by the constant, give a non-negative fraction that is compared with
    // p, so a p of 0 never fires.
    bool chance(double p) { return double(next() >> 11) * (1.0 / 9007199254740992.0) < p; }
    // Returns a reference into `c`, valid as long as the container lives; `c` must not be empty.
    template <class C> const auto& pick(const C& c) { return c[std::size_t(below(int(std::size(c))))]; }

private:
    std::uint64_t s_;
};

// Cuts to `width` characters (not bytes: the tables' width checks count characters).
std::string fit(std::string s, int width) {
    // n counts characters by their lead bytes, skipping UTF-8 continuation bytes (10xxxxxx), so
    // the cut never splits a character. For example, fit("abc, de", 4) cuts at the space to
    // "abc,", and the trim leaves "abc", which is shorter than the width.
    int n = 0;
    for (std::size_t i = 0; i < s.size(); ++i) {
        if ((static_cast<unsigned char>(s[i]) & 0xC0) != 0x80 && n++ == width) {
            s.resize(i);
            while (!s.empty() && (s.back() == ' ' || s.back() == ','))
                s.pop_back();
            break;
        }
    }
    return s;
}

std::string cat(std::initializer_list<std::string_view> parts) {
    std::string s;
    for (auto p : parts)
        s += p;
    return s;
}

// `digits` is a minimum width padded with zeros: num(7, 4) is "0007", a width of 0 pads nothing,
// and a longer number is never cut.
std::string num(long long v, int digits = 0) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%0*lld", digits, v);
    return buf;
}

// Plain ASCII form of a name for e-mail and web addresses ("Dunamenti Építő" -> "dunamentiepito").
std::string asciiSlug(std::string_view utf8) {
    // Form D splits each accented letter into its base letter and a combining mark. Only ASCII
    // letters and digits are kept, so marks, spaces and punctuation vanish and capitals are
    // lowered.
    const QString decomposed =
        QString::fromUtf8(utf8.data(), qsizetype(utf8.size())).normalized(QString::NormalizationForm_D);
    std::string out;
    for (QChar c : decomposed) {
        const ushort u = c.unicode();
        if (u >= 'A' && u <= 'Z')
            out += char(u - 'A' + 'a');
        else if ((u >= 'a' && u <= 'z') || (u >= '0' && u <= '9'))
            out += char(u);
    }
    return out;
}

// Wraps one prepared statement. Each bind takes the next parameter number, so the calls must come
// in the order of the statement's question marks; run() and queryInt() start the count again from
// the first parameter. Any SQLite failure throws DbError with the connection's message.
class Stmt {
public:
    Stmt(sqlite3* db, const char* sql) : db_(db) {
        if (sqlite3_prepare_v2(db, sql, -1, &st_, nullptr) != SQLITE_OK) fail();
    }
    ~Stmt() { sqlite3_finalize(st_); }
    Stmt(const Stmt&) = delete;
    Stmt& operator=(const Stmt&) = delete;

    Stmt& text(std::string_view s) {
        // SQLITE_TRANSIENT makes SQLite copy the text at once, so temporaries such as the results
        // of cat() may be destroyed right after the bind.
        check(sqlite3_bind_text(st_, ++col_, s.data(), int(s.size()), SQLITE_TRANSIENT));
        return *this;
    }
    // Empty text is stored as null, as the program itself stores an empty field.
    Stmt& textOrNull(std::string_view s) { return s.empty() ? null() : text(s); }
    Stmt& integer(std::int64_t v) {
        check(sqlite3_bind_int64(st_, ++col_, v));
        return *this;
    }
    // A key of 0 is stored as null; callers pass 0 when no master row applies.
    Stmt& keyOrNull(std::int64_t v) { return v ? integer(v) : null(); }
    Stmt& null() {
        check(sqlite3_bind_null(st_, ++col_));
        return *this;
    }
    void run() {
        // Only SQLITE_DONE counts as success, so a statement that yields a row fails here. The
        // reset readies the statement for the next run, and each run binds every parameter again.
        if (sqlite3_step(st_) != SQLITE_DONE) fail();
        sqlite3_reset(st_);
        col_ = 0;
    }
    std::int64_t queryInt() {
        // Returns the first column of the first row, or 0 when there is no row; any further rows
        // are ignored.
        std::int64_t v = 0;
        const int rc = sqlite3_step(st_);
        if (rc == SQLITE_ROW)
            v = sqlite3_column_int64(st_, 0);
        else if (rc != SQLITE_DONE)
            fail();
        sqlite3_reset(st_);
        col_ = 0;
        return v;
    }

private:
    void check(int rc) {
        if (rc != SQLITE_OK) fail();
    }
    [[noreturn]] void fail() { throw DbError(QString::fromUtf8(sqlite3_errmsg(db_))); }
    sqlite3* db_;
    sqlite3_stmt* st_ = nullptr;
    int col_ = 0;
};

void execSql(sqlite3* db, const std::string& sql) {
    char* err = nullptr;
    // Runs one or more semicolon-separated statements. The message SQLite allocated is freed
    // before DbError is thrown, with the connection's own message used when none was given.
    if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &err) != SQLITE_OK) {
        const QString msg = QString::fromUtf8(err ? err : sqlite3_errmsg(db));
        sqlite3_free(err);
        throw DbError(msg);
    }
}

std::string pragmaText(sqlite3* db, const char* name) {
    Stmt st(db, (std::string("PRAGMA ") + name).c_str());
    return std::to_string(st.queryInt());
}

// The fill writes a fresh database: keep the rollback journal in memory and skip the syncs while
// it runs, with a cache big enough for the index pages; the connection's settings come back after.
class BulkSettings {
public:
    // The current values are read before anything changes so that the destructor can restore them.
    // journal_mode is read as text, and if reading it fails journal_ keeps "delete".
    explicit BulkSettings(sqlite3* db) : db_(db) {
        sqlite3_stmt* raw = nullptr;
        sqlite3_prepare_v2(db, "PRAGMA journal_mode", -1, &raw, nullptr);
        if (raw && sqlite3_step(raw) == SQLITE_ROW)
            journal_ = reinterpret_cast<const char*>(sqlite3_column_text(raw, 0));
        sqlite3_finalize(raw);
        synchronous_ = pragmaText(db, "synchronous");
        cache_ = pragmaText(db, "cache_size");
        // A negative cache_size is counted in kibibytes rather than in pages.
        execSql(db, "PRAGMA journal_mode=MEMORY; PRAGMA synchronous=OFF; PRAGMA cache_size=-262144");
    }
    // Errors while restoring are ignored, because a destructor must not throw and this one may run
    // while an exception is already propagating.
    ~BulkSettings() {
        char* err = nullptr;
        const std::string sql = "PRAGMA journal_mode=" + journal_ + "; PRAGMA synchronous=" + synchronous_ +
                                "; PRAGMA cache_size=" + cache_;
        sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &err);
        sqlite3_free(err);
    }
    BulkSettings(const BulkSettings&) = delete;
    BulkSettings& operator=(const BulkSettings&) = delete;

private:
    sqlite3* db_;
    std::string journal_ = "delete", synchronous_, cache_;
};

// ISO texts of every day the office can touch, made once.
class Days {
public:
    // Covers julian days first..last inclusive. iso() uses at(), so a day outside the range throws
    // std::out_of_range rather than reading past the vector.
    Days(int first, int last) : first_(first) {
        iso_.reserve(std::size_t(last - first + 1));
        for (int jd = first; jd <= last; ++jd)
            iso_.push_back(QDate::fromJulianDay(jd).toString(Qt::ISODate).toStdString());
    }
    std::string_view iso(int jd) const { return iso_.at(std::size_t(jd - first_)); }

private:
    int first_;
    std::vector<std::string> iso_;
};

// personName() writes a surname, then a space, then a given name.
const Strings kSurnames = {
    "Kovács", "Nagy",    "Szabó",    "Tóth",    "Horváth",  "Varga",     "Kiss",     "Molnár",   "Németh",
    "Farkas", "Balogh",  "Papp",     "Takács",  "Juhász",   "Lakatos",   "Mészáros", "Oláh",     "Simon",
    "Rácz",   "Fekete",  "Szilágyi", "Török",   "Fehér",    "Balázs",    "Gál",      "Szűcs",    "Kocsis",
    "Pintér", "Fodor",   "Szalai",   "Sipos",   "Magyar",   "Lukács",    "Gulyás",   "Bíró",     "Király",
    "Katona", "László",  "Jakab",    "Sándor",  "Boros",    "Fazekas",   "Kelemen",  "Antal",    "Soós",
    "Orosz",  "Vincze",  "Hegedűs",  "Veres",   "Deák",     "Pásztor",   "Bálint",   "Illés",    "Vörös",
    "Szőke",  "Fülöp",   "Lengyel",  "Vass",    "Csonka",   "Hajdu",     "Bognár",   "Szekeres", "Ács",
    "Polyák", "Nyitrai", "Gyarmati", "Tyukodi", "Zsigmond", "Csizmadia", "Dobos",
};
const Strings kGivenNames = {
    "Péter",     "László",  "István", "József",   "János",    "Zoltán",    "Sándor", "Gábor",     "Ferenc",
    "Attila",    "Tamás",   "Zsolt",  "Tibor",    "András",   "Csaba",     "Imre",   "Lajos",     "György",
    "Balázs",    "Róbert",  "Gyula",  "Norbert",  "Szabolcs", "Miklós",    "Ákos",   "Dávid",     "Bence",
    "Levente",   "Csongor", "Ödön",   "Erzsébet", "Mária",    "Katalin",   "Éva",    "Ilona",     "Anna",
    "Zsuzsanna", "Judit",   "Ágnes",  "Andrea",   "Gyöngyi",  "Krisztina", "Erika",  "Mónika",    "Edit",
    "Szilvia",   "Eszter",  "Ildikó", "Tünde",    "Anikó",    "Nikolett",  "Zsófia", "Gyöngyvér", "Csilla",
    "Boglárka",  "Kinga",   "Enikő",  "Orsolya",  "Réka",     "Hajnalka",
};

struct DocType {
    std::string_view name, prefix, folder;
    int weight;
    double outgoing;
};
// weight is the relative share when a document's type is drawn, and the twelve weights sum to 100.
// outgoing is the probability that kimeno gets "I". The order of the entries is the type index
// that subject() switches on.
const std::array<DocType, 12> kTypes = {{
    {"Számla", "SZ", "szamlak", 24, 0.25},
    {"Szerződés", "SZE", "szerzodesek", 12, 0.4},
    {"Levél", "L", "levelek", 16, 0.45},
    {"Határozat", "H", "hatarozatok", 5, 0.05},
    {"Jegyzőkönyv", "JK", "jegyzokonyvek", 7, 0.1},
    {"Ajánlat", "AJ", "ajanlatok", 8, 0.5},
    {"Megrendelés", "MR", "megrendelesek", 9, 0.6},
    {"Szállítólevél", "SL", "szallitolevelek", 7, 0.15},
    {"Meghatalmazás", "MH", "meghatalmazasok", 3, 0.3},
    {"Tanúsítvány", "T", "tanusitvanyok", 3, 0.1},
    {"Körlevél", "KL", "korlevelek", 3, 0.7},
    {"Belső utasítás", "BU", "utasitasok", 3, 0.0},
}};

const Strings kDepartments = {"Pénzügy",   "Titkárság",   "Műszaki osztály", "Jogi osztály",
                              "Beszerzés", "Értékesítés", "Humánerőforrás"};
const Strings kAreas = {"Adózás",           "Bérügy",       "Ingatlan",     "Beruházás",
                        "Ügyfélszolgálat",  "Közbeszerzés", "Munkavédelem", "Informatika",
                        "Környezetvédelem", "Gépjárműpark", "Számvitel",    "Pályázatok"};

struct Town {
    std::string_view name, dial;
    int postcode, span;
};
// span is how many postcodes from the base one a client may draw, so a span of 1 keeps the base
// postcode exactly. A dial of "1" selects the longer phone form in insertClients.
const std::array<Town, 16> kTowns = {{
    {"Budapest", "1", 1011, 228},
    {"Debrecen", "52", 4024, 10},
    {"Szeged", "62", 6720, 9},
    {"Győr", "96", 9021, 9},
    {"Pécs", "72", 7621, 12},
    {"Miskolc", "46", 3525, 10},
    {"Kecskemét", "76", 6000, 8},
    {"Székesfehérvár", "22", 8000, 19},
    {"Nyíregyháza", "42", 4400, 5},
    {"Eger", "36", 3300, 4},
    {"Sopron", "99", 9400, 7},
    {"Veszprém", "88", 8200, 1},
    {"Szombathely", "94", 9700, 1},
    {"Zalaegerszeg", "92", 8900, 1},
    {"Kaposvár", "82", 7400, 1},
    {"Szolnok", "56", 5000, 8},
}};

const Strings kStreets = {"Fő utca",
                          "Petőfi Sándor utca",
                          "Kossuth Lajos utca",
                          "Rákóczi út",
                          "Ady Endre út",
                          "Arany János utca",
                          "Széchenyi tér",
                          "Dózsa György út",
                          "Bajcsy-Zsilinszky út",
                          "Jókai Mór utca",
                          "Szabadság tér",
                          "Vörösmarty utca",
                          "Táncsics Mihály utca",
                          "Hunyadi János utca",
                          "Deák Ferenc tér",
                          "Gyár utca",
                          "Nyár utca",
                          "Szőlőhegy utca",
                          "Zsolnay utca",
                          "Ipari park"};

const Strings kMobileNets = {"20", "30", "70"};
const Strings kMailboxes = {"info", "iroda", "ugyfelszolgalat", "titkarsag"};
const Strings kCompanyRoots = {"Dunamenti",  "Tisza",    "Alföldi",  "Bakony",   "Mecsek",   "Balaton",
                               "Mátra",      "Pannon",   "Hajdú",    "Zemplén",  "Rába",     "Kőrös",
                               "Szamos",     "Vértes",   "Börzsöny", "Bükk",     "Csepel",   "Nyírségi",
                               "Kiskunsági", "Somogyi",  "Zalai",    "Ős-Dráva", "Gyöngyös", "Tokaj",
                               "Őrségi",     "Jászsági", "Sárréti",  "Ipoly"};
const Strings kCompanyTrades = {"Építő",
                                "Agrár",
                                "Szállítmányozási",
                                "Kereskedelmi",
                                "Informatikai",
                                "Fémipari",
                                "Nyomdai",
                                "Élelmiszer",
                                "Ingatlanforgalmazó",
                                "Gépészeti",
                                "Vendéglátó",
                                "Könyvelő",
                                "Tanácsadó",
                                "Faipari",
                                "Energetikai",
                                "Papír-Írószer",
                                "Csomagolóanyag",
                                "Takarító",
                                "Villamossági",
                                "Biztonságtechnikai"};
// Repeated entries weight the draw: no extra is three of the eight picks, and below, "Kft." is
// three of the seven.
const Strings kCompanyExtras = {"", "", "", " és Társa", " Holding", " Plusz", " 2000", " Csoport"};
const Strings kCompanyForms = {"Kft.", "Kft.", "Kft.", "Zrt.", "Bt.", "Nonprofit Kft.", "Kkt."};

const std::array<std::string_view, 12> kMonths = {"január",     "február", "március",  "április",
                                                  "május",      "június",  "július",   "augusztus",
                                                  "szeptember", "október", "november", "december"};
const Strings kRomanQuarters = {"I.", "II.", "III.", "IV."};

const Strings kItems = {"irodaszerek",       "nyomtatópatronok",   "irodabútorok",     "számítógépek",
                        "laptopok",          "fénymásolópapír",    "takarítószerek",   "klímaberendezések",
                        "szerverek",         "hálózati eszközök",  "munkaruhák",       "védőfelszerelések",
                        "gépjárművek",       "szoftverlicencek",   "ivóvíz-automaták", "kávéfőzők",
                        "irodai székek",     "iratmegsemmisítők",  "riasztórendszer",  "tűzoltó készülékek",
                        "telefonkészülékek", "monitorok",          "projektorok",      "tárgyalóasztalok",
                        "zsalugáterek",      "gyógyszerszekrények"};
const Strings kServices = {"karbantartási díj",
                           "takarítási szolgáltatás",
                           "könyvelési díj",
                           "bérleti díj",
                           "közüzemi díj",
                           "internetszolgáltatás",
                           "mobiltelefon-előfizetés",
                           "őrzés-védelem",
                           "jogi tanácsadás",
                           "szállítási költség",
                           "szoftvertámogatás",
                           "villamosenergia",
                           "gázszolgáltatás",
                           "vízdíj",
                           "hulladékszállítás",
                           "parkolási díj",
                           "nyomdai munka"};
const Strings kWorks = {"irodafelújítás",
                        "tetőjavítás",
                        "villamoshálózat felújítása",
                        "festési munkák",
                        "homlokzatfelújítás",
                        "fűtéskorszerűsítés",
                        "parkoló építése",
                        "raktárbővítés",
                        "kerítésépítés",
                        "informatikai rendszer bevezetése",
                        "honlap fejlesztése",
                        "gyengeáramú hálózat kiépítése",
                        "lift felújítása"};
const Strings kCases = {"cégbírósági bejegyzés", "ingatlan-nyilvántartási ügy",
                        "adóigazolás",           "építési engedély",
                        "hagyatéki ügy",         "munkaügyi vita",
                        "telekalakítás",         "közműbekötés",
                        "vámügyintézés",         "hitelkérelem",
                        "biztosítási kár",       "pályázati elszámolás",
                        "behajtási ügy",         "gépjármű-átírás",
                        "zajvédelmi panasz"};
const Strings kNotices = {"a díjváltozásokról",
                          "az ügyfélfogadási rend változásáról",
                          "a szerződés lejáratáról",
                          "az új bankszámlaszámról",
                          "a székhely változásáról",
                          "a karbantartási munkákról",
                          "az éves zárásról",
                          "a nyári szünetről",
                          "az adatkezelési tájékoztató frissítéséről"};
const Strings kInternal = {"szabadságolási rend",    "munkaidő-nyilvántartás", "iratkezelési szabályzat",
                           "adatvédelmi szabályzat", "gépjármű-használat",     "tűzvédelmi szabályzat",
                           "távmunka rendje",        "költségtérítések",       "beszerzési rend",
                           "informatikai biztonság", "leltározás rendje",      "ügyfélfogadási rend",
                           "kiküldetési rend"};
const Strings kCertificates = {"ISO 9001 minőségirányítás", "érintésvédelmi felülvizsgálat",
                               "villámvédelmi mérés",       "tűzvédelmi szakvizsga",
                               "munkavédelmi oktatás",      "gázkészülék-felülvizsgálat"};

const Strings kKeywords = {"adó",      "bérlet",   "beszerzés", "karbantartás", "szerződés", "határidő",
                           "pályázat", "ingatlan", "bér",       "könyvelés",    "garancia",  "tanúsítvány",
                           "jogi",     "sürgős",   "archív",    "ügyfél",       "számla",    "projekt",
                           "engedély", "leltár",   "gépkocsi",  "zárás"};
const Strings kRemarks = {"Az eredeti példány a titkárságon van.",
                          "Másolat a könyvelésnek átadva.",
                          "Aláírásra vár.",
                          "A melléklet hiányzik, bekérve.",
                          "Határidőben megválaszolva.",
                          "Az ügyintéző szabadsága miatt késve iktatva.",
                          "Iktatás után szkennelve.",
                          "Két eredeti példányban érkezett.",
                          "Az ügyfél telefonon jelezte, hogy módosított változatot küld.",
                          "Ügyvédi ellenjegyzés szükséges.",
                          "A borítékon a feladó címe olvashatatlan.",
                          "Ajánlott küldeményként érkezett, tértivevénnyel."};
const Strings kWarnings = {"Szerződés lejár – megújítás",
                           "Válaszadási határidő",
                           "Fizetési határidő",
                           "Garancia lejár",
                           "Tanúsítvány megújítása",
                           "Bérleti díj felülvizsgálata",
                           "Éves felülvizsgálat",
                           "Hiánypótlás határideje",
                           "Selejtezhető",
                           "Biztosítás évfordulója"};
const Strings kNoteTitles = {
    "Telefonos egyeztetés",      "Hiánypótlás kérve",          "Aláírásra továbbítva",
    "Ügyfél visszahívást kért",  "Másolat elküldve",           "Ügyvédi véleményezés",
    "Határidő módosult",         "Eredeti példány beérkezett", "Elektronikus másolat kész",
    "Vezetői jóváhagyás megvan", "Gyors válasz szükséges"};
const Strings kNoteSentences = {"Az ügyintézővel egyeztettünk, a kért adatokat a hét végéig megküldi.",
                                "A hiányzó oldalakat e-mailben kértük be.",
                                "A vezető jóváhagyta, mehet aláírásra.",
                                "Az ügyfél szerint a határidő egy héttel módosul.",
                                "Az eredeti példányt postán visszaküldtük.",
                                "A könyvelés jelezte, hogy az összeg eltér a megrendelésen szereplőtől.",
                                "Ügyvédi véleményt kértünk a 4. pontról.",
                                "Szkennelt másolat felkerült a közös mappába.",
                                "A számlát átutalásra előkészítettük."};
const Strings kAttachmentTitles = {"Szkennelt eredeti",   "Aláírt példány", "Melléklet",
                                   "Elektronikus számla", "Fénykép",        "Részletes táblázat",
                                   "Levelezés másolata"};
const Strings kAttachmentExts = {".pdf", ".pdf", ".pdf", ".docx", ".xlsx", ".jpg"};

// A master row's key as the database assigned it, together with the name written to it.
struct Named {
    std::int64_t key;
    std::string name;
};

std::string personName(Rng& rng) {
    return cat({rng.pick(kSurnames), " ", rng.pick(kGivenNames)});
}

std::string address(Rng& rng) {
    return cat({rng.pick(kStreets), " ", num(rng.between(1, 120)), "."});
}

// Subjects read like what an office types: a type-specific phrase with a few varying parts.
std::string subject(Rng& rng, int type, int jd, const std::vector<Named>& clients) {
    // `type` indexes kTypes, and each case below matches that entry, from 0 (Számla) to the
    // default (Belső utasítás).
    const QDate d = QDate::fromJulianDay(jd);
    const std::string year = num(d.year());
    const std::string_view month = kMonths[std::size_t(d.month() - 1)];
    auto client = [&]() -> std::string_view { return rng.pick(clients).name; };
    // Cases draw different numbers of values, so changing a phrase list's length or a case count
    // shifts every later random value for the same seed.
    switch (type) {
    case 0:
        switch (rng.below(5)) {
        case 0:
            return cat({"Számla – ", rng.pick(kServices), ", ", year, ". ", month});
        case 1:
            return cat({"Díjbekérő: ", rng.pick(kServices)});
        case 2:
            return cat({"Helyesbítő számla – ", rng.pick(kItems)});
        case 3:
            return cat({"Előlegszámla – ", rng.pick(kWorks)});
        default:
            return cat({"Számla ", rng.pick(kItems), " szállításáról"});
        }
    case 1:
        switch (rng.below(7)) {
        case 0:
            return cat({"Bérleti szerződés módosítása – ", address(rng)});
        case 1:
            return cat({"Vállalkozási szerződés – ", rng.pick(kWorks)});
        case 2:
            return cat({"Szolgáltatási szerződés: ", rng.pick(kServices)});
        case 3:
            return cat({"Adásvételi szerződés – ", rng.pick(kItems)});
        case 4:
            return cat({"Keretszerződés – ", rng.pick(kItems)});
        case 5:
            return cat({"Szerződés felmondása – ", rng.pick(kServices)});
        default:
            return cat({"Megbízási szerződés – ", client()});
        }
    case 2:
        switch (rng.below(7)) {
        case 0:
            return cat({"Adóhatósági megkeresés ", year, ". ", rng.pick(kRomanQuarters), " negyedév"});
        case 1:
            return cat({"Tájékoztatás ", rng.pick(kNotices)});
        case 2:
            return cat({"Válasz megkeresésre – ", client()});
        case 3:
            return cat({"Fizetési felszólítás – ", client()});
        case 4:
            return cat({"Hiánypótlási felhívás – ", rng.pick(kCases)});
        case 5:
            return cat({"Kérelem: ", rng.pick(kCases)});
        default:
            return cat({"Értesítés ", rng.pick(kNotices)});
        }
    case 3:
        switch (rng.below(4)) {
        case 0:
            return cat({"Határozat – ", rng.pick(kCases)});
        case 1:
            return cat({"Építési engedély – ", address(rng)});
        case 2:
            return cat({"Adóhatósági határozat a ", num(d.year() - 1), ". évi ellenőrzésről"});
        default:
            return cat({"Bírság kiszabása – ", rng.pick(kCases)});
        }
    case 4:
        switch (rng.below(5)) {
        case 0:
            return cat({"Jegyzőkönyv a ", year, ". ", month, " ", num(d.day()), "-i vezetői értekezletről"});
        case 1:
            return cat({"Átadás-átvételi jegyzőkönyv – ", rng.pick(kItems)});
        case 2:
            return cat({"Selejtezési jegyzőkönyv ", year, "."});
        case 3:
            return cat({"Leltári jegyzőkönyv – ", rng.pick(kDepartments)});
        default:
            return cat({"Munkavédelmi bejárás – ", address(rng)});
        }
    case 5:
        switch (rng.below(4)) {
        case 0:
            return cat({"Árajánlat ", rng.pick(kItems), " beszerzésére"});
        case 1:
            return cat({"Ajánlat – ", rng.pick(kWorks)});
        case 2:
            return cat({"Ajánlatkérés – ", rng.pick(kItems)});
        default:
            return cat({"Módosított árajánlat – ", rng.pick(kItems)});
        }
    case 6:
        switch (rng.below(3)) {
        case 0:
            return cat({"Megrendelés – ", rng.pick(kItems)});
        case 1:
            return cat({"Megrendelés visszaigazolása – ", client()});
        default:
            return cat({"Éves megrendelés: ", rng.pick(kServices)});
        }
    case 7:
        return cat({"Szállítólevél – ", rng.pick(kItems), ", ", num(rng.between(1, 40)), " tétel"});
    case 8:
        return rng.chance(0.5) ? cat({"Meghatalmazás – ", rng.pick(kCases)})
                               : cat({"Ügyvédi meghatalmazás – ", personName(rng)});
    case 9:
        return rng.chance(0.6) ? cat({"Tanúsítvány – ", rng.pick(kCertificates)})
                               : cat({"Energetikai tanúsítvány – ", address(rng)});
    case 10:
        return cat({"Körlevél – ", rng.pick(kInternal)});
    default:
        return rng.chance(0.5) ? cat({"Belső utasítás – ", rng.pick(kInternal)})
                               : cat({"Szabályzat módosítása: ", rng.pick(kInternal)});
    }
}

std::vector<Named> insertNamed(sqlite3* db, const char* sql, const std::vector<std::string>& names) {
    // Keys come from sqlite3_last_insert_rowid after each run, so `sql` must insert exactly one
    // row into a rowid table. The result keeps the order of `names`.
    Stmt st(db, sql);
    std::vector<Named> out;
    for (const auto& n : names) {
        st.text(n).run();
        out.push_back({sqlite3_last_insert_rowid(db), n});
    }
    return out;
}

std::vector<std::string> uniqueNames(std::size_t count, auto make) {
    std::vector<std::string> out;
    std::set<std::string> seen;
    // Draws until `count` distinct names are found, giving up after count * 50 draws. The result
    // can therefore be shorter than `count`, in first-drawn order.
    for (int guard = 0; out.size() < count && guard < int(count) * 50; ++guard) {
        std::string n = make();
        if (seen.insert(n).second) out.push_back(std::move(n));
    }
    return out;
}

std::vector<Named> insertClients(sqlite3* db, Rng& rng, int count) {
    const auto names = uniqueNames(std::size_t(count), [&] {
        // About 12% are built from a surname with a partnership phrase; the rest join a root, a
        // trade, an optional extra and a company form.
        if (rng.chance(0.12))
            return cat({rng.pick(kSurnames), rng.chance(0.5) ? " és Társa " : " és Fia ",
                        rng.chance(0.6) ? "Bt." : "Kft."});
        return cat({rng.pick(kCompanyRoots), " ", rng.pick(kCompanyTrades), rng.pick(kCompanyExtras), " ",
                    rng.pick(kCompanyForms)});
    });
    Stmt st(db, "INSERT INTO ugyfel (ugyfel_nev, telefon, mobil, fax, emil, honlap, cim_irsz, cim_varos, "
                "cim_cim, kapcsolat) VALUES (?,?,?,?,?,?,?,?,?,?)");
    std::vector<Named> out;
    for (const auto& name : names) {
        const Town& town = rng.pick(kTowns);
        // The domain is the name without its last word, slugged. For example, "Kőrös Építő Kft."
        // gives "korosepito.hu". Distinct names may still share a domain.
        const std::string domain = fit(asciiSlug(name.substr(0, name.rfind(' '))), 60) + ".hu";
        // Numbers with dial "1" get a 3+4 digit subscriber part; the others get 3+3 digits after
        // their area code.
        const std::string phone =
            town.dial == "1"
                ? cat({"+36 1 ", num(rng.between(200, 499)), " ", num(rng.between(0, 9999), 4)})
                : cat({"+36 ", town.dial, " ", num(rng.between(100, 599)), " ", num(rng.between(0, 999), 3)});
        // The binds follow the ten columns in order. Each optional column binds text or null,
        // never nothing, so later values do not shift.
        st.text(name).text(phone);
        if (rng.chance(0.8))
            st.text(cat({"+36 ", rng.pick(kMobileNets), " ", num(rng.between(100, 999)), " ",
                         num(rng.between(0, 9999), 4)}));
        else
            st.null();
        // The fax number is the phone with its last digit redrawn, so it can equal the phone.
        if (rng.chance(0.3))
            st.text(cat({phone.substr(0, phone.size() - 1), num(rng.below(10))}));
        else
            st.null();
        st.text(cat({rng.pick(kMailboxes), "@", domain}));
        if (rng.chance(0.7))
            st.text(cat({"www.", domain}));
        else
            st.null();
        st.text(num(town.postcode + rng.below(town.span)))
            .text(town.name)
            .text(address(rng))
            .text(personName(rng))
            .run();
        out.push_back({sqlite3_last_insert_rowid(db), name});
    }
    return out;
}

// One planned loan of a document. returned stays 0 only for the open loan that an out document
// gets, and key is assigned after all loans are sorted.
struct Loan {
    int doc;                   // index into the documents
    int issued, due, returned; // julian days; returned 0 while open
    int employee, department;  // index into the masters, -1 when not that kind
    std::string outsider;
    int issuedBy, takenBackBy;
    std::int64_t key = 0;
};

std::int64_t nextKey(sqlite3* db, const char* table) {
    // The table name is pasted into the SQL because a table name cannot be a parameter; it is
    // bound only where it is compared as a value.
    Stmt a(db, (std::string("SELECT coalesce(max(rowid), 0) FROM ") + table).c_str());
    Stmt b(db, "SELECT coalesce(max(seq), 0) FROM sqlite_sequence WHERE name = ?");
    b.text(table);
    // Starts past both the largest key present and the key recorded in sqlite_sequence, so keys
    // used and since deleted are not handed out again. An empty table with no sequence row gives
    // 1.
    return std::max(a.queryInt(), b.queryInt()) + 1;
}

} // namespace

void fillSampleOffice(Database& db, int documents, unsigned seed, QDate today) {
    sqlite3* h = db.handle();
    // Throws before anything is written when there is no open connection.
    if (!h) throw DbError(QStringLiteral("Nincs megnyitott adatbázis."));
    // A negative count is treated as zero, and the master rows are still written.
    documents = std::max(documents, 0);
    const int todayJd = int(today.toJulianDay());
    // Documents arrive within the three years up to today. Days spans from ten days before that to
    // 400 days after today, which covers due dates a month after a loan and warning dates up to a
    // year ahead.
    const int firstJd = int(today.addYears(-3).toJulianDay());
    const Days days(firstJd - 10, todayJd + 400);

    std::optional<BulkSettings> bulk;
    // Bulk settings apply only when this call opens the transaction. Because `bulk` is declared
    // before tx, tx is destroyed first on a throw, and the settings are restored after it.
    if (!db.inTransaction()) bulk.emplace(h);
    Database::Transaction tx(db);

    Rng rng(seed);
    // From here the main generator's draws follow a fixed order: employees, clients, then each
    // document in turn.
    std::vector<std::string> employeeNames = uniqueNames(25, [&] { return personName(rng); });
    const auto employees =
        insertNamed(h, "INSERT INTO alkalmazott (alkalmazott_nev) VALUES (?)", employeeNames);
    std::vector<std::string> typeNames;
    for (const auto& t : kTypes)
        typeNames.emplace_back(t.name);
    const auto types = insertNamed(h, "INSERT INTO tipus (tipus_nev) VALUES (?)", typeNames);
    std::vector<std::string> placeNames;
    // Four cabinets with three shelves each, plus three further places, give fifteen places.
    for (std::string_view cab : {"I.", "II.", "III.", "IV."})
        for (int shelf = 1; shelf <= 3; ++shelf)
            placeNames.push_back(cat({cab, " SZEKRÉNY / ", num(shelf), ". POLC"}));
    placeNames.insert(placeNames.end(), {"IRATTÁR / 1. DOBOZ", "IRATTÁR / 2. DOBOZ", "PÁNCÉLSZEKRÉNY"});
    const auto places = insertNamed(h, "INSERT INTO tarolo (tarolo_nev) VALUES (?)", placeNames);
    const auto departments = insertNamed(h, "INSERT INTO osztaly (osztaly_nev) VALUES (?)",
                                         std::vector<std::string>(kDepartments.begin(), kDepartments.end()));
    const auto areas = insertNamed(h, "INSERT INTO terulet (terulet_nev) VALUES (?)",
                                   std::vector<std::string>(kAreas.begin(), kAreas.end()));
    // One client per 300 documents, kept between 60 and 4000: 30000 documents give 100 clients,
    // and 6000 give 60.
    const auto clients = insertClients(h, rng, std::clamp(documents / 300, 60, 4000));

    // Arrival days in order, so keys and numbers grow with time as in a real registry.
    std::vector<int> arrival(static_cast<std::size_t>(documents));
    // Days are drawn uniformly over [firstJd, todayJd] and then sorted, so document i never
    // arrives before document i - 1.
    for (auto& a : arrival)
        a = firstJd + rng.below(todayJd - firstJd + 1);
    std::sort(arrival.begin(), arrival.end());

    // Loans first: the documents that are out need the key of their open loan.
    std::vector<Loan> loans;
    {
        // A separate generator keeps the main sequence independent of how many draws the loan plan
        // takes.
        Rng lr(seed ^ 0x5A5A1234u);
        for (int i = 0; i < documents; ++i) {
            // A roll below 5 (5%) means the document is out now and has one earlier closed loan
            // 30% of the time. A roll of 5..19 (15%) gives one to three closed loans, and any
            // other roll gives none.
            const int roll = lr.below(100);
            const bool out = roll < 5;
            int closed = roll >= 5 && roll < 20 ? lr.between(1, 3) : (out && lr.chance(0.3) ? 1 : 0);
            int from = arrival[std::size_t(i)];
            // Closed loans lie between arrival and today, one after the other.
            const int end = out ? todayJd - 60 : todayJd - 1;
            for (int k = 0; k < closed && from + 2 <= end; ++k) {
                // The remaining window is shared among the loans still to place. With from 1000,
                // end 1100 and two to go, span is 50, so the first loan is issued in 1000..1048
                // and comes back within 40 days but never past end. The next loan starts the day
                // after. The loop stops once fewer than two days remain, so a document may get
                // fewer loans than drawn.
                const int span = (end - from) / (closed - k);
                Loan l{};
                l.doc = i;
                l.issued = from + lr.below(std::max(1, span - 1));
                l.returned = std::min(end, l.issued + lr.between(1, 40));
                from = l.returned + 1;
                loans.push_back(l);
            }
            if (out) {
                Loan l{};
                l.doc = i;
                // The open loan starts at most 74 days before today, and taking the larger value
                // with `from` keeps it after the last closed loan.
                l.issued = std::max(from, todayJd - lr.below(75));
                loans.push_back(l);
            }
        }
        for (auto& l : loans) {
            // Due one calendar month after issue.
            l.due = int(QDate::fromJulianDay(l.issued).addMonths(1).toJulianDay());
            l.employee = l.department = -1;
            // The borrower is an employee 60% of the time, a department 25%, and otherwise an
            // outside person given by name; the unused indexes stay -1.
            const int kind = lr.below(100);
            if (kind < 60)
                l.employee = lr.below(int(employees.size()));
            else if (kind < 85)
                l.department = lr.below(int(departments.size()));
            else
                l.outsider = personName(lr);
            l.issuedBy = lr.below(int(employees.size()));
            // Only closed loans have someone who took them back.
            l.takenBackBy = l.returned ? lr.below(int(employees.size())) : -1;
        }
        // Sorted by issue day so loan keys grow with time. The sort is stable, so loans issued on
        // the same day keep their planning order.
        std::stable_sort(loans.begin(), loans.end(),
                         [](const Loan& a, const Loan& b) { return a.issued < b.issued; });
    }
    const std::int64_t firstLoanKey = nextKey(h, "mozgas");
    // Each document has at most one open loan, because only an out document gets one; -1 means the
    // document is in.
    std::vector<int> openLoan(static_cast<std::size_t>(documents), -1); // index into loans
    for (std::size_t k = 0; k < loans.size(); ++k) {
        loans[k].key = firstLoanKey + std::int64_t(k);
        if (!loans[k].returned) openLoan[std::size_t(loans[k].doc)] = int(k);
    }
    auto borrowerName = [&](const Loan& l) -> std::string_view {
        if (l.employee >= 0) return employees[std::size_t(l.employee)].name;
        if (l.department >= 0) return departments[std::size_t(l.department)].name;
        return l.outsider;
    };

    // Document keys are firstDocKey + i in arrival order, and loans refer to documents by the same
    // i.
    const std::int64_t firstDocKey = nextKey(h, "doksi");
    {
        Stmt doc(h, "INSERT INTO doksi (doksi, doksi_id, valtozat, tema, dat_be, alkalmazott, dat_rogzit, "
                    "ervenyes, tarolo, osztaly, ugyfel, tipus, kimeno, kulcsszavak, megjegyzes, dat_figy, "
                    "figy_szoveg, terulet, bent, dat_kivitte, dat_visszahozta, szerzo, kivitte, mozgas, "
                    "tarolo_nev, alkalmazott_nev, osztaly_nev, ugyfel_nev, tipus_nev, terulet_nev) "
                    "VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)");
        Stmt note(h, "INSERT INTO doksi_megj (doksi, datum, rovid, megjegyzes) VALUES (?,?,?,?)");
        Stmt file(h, "INSERT INTO megj (doksi, doknev, doknev_rovid, datum) VALUES (?,?,?,?)");

        int typeWeights = 0;
        for (const auto& t : kTypes)
            typeWeights += t.weight;
        // counters[type][year] holds the last serial number used, so numbering restarts at 1 for
        // each type each year.
        std::array<std::map<int, int>, kTypes.size()> counters; // per type: last number of each year
        struct Recent {
            std::string id, subject;
            int version;
        };
        // Per type, up to 40 recent ids that a later document may revise. Once the list is full, a
        // new id replaces a random slot.
        std::vector<std::vector<Recent>> recent(kTypes.size());

        for (int i = 0; i < documents; ++i) {
            const std::int64_t key = firstDocKey + i;
            const int arrived = arrival[std::size_t(i)];
            int type = 0;
            // Walks the cumulative weights. For example, w = 30 passes Számla (30 >= 24, so w
            // becomes 6) and stops at Szerződés (6 < 12), giving type 1.
            for (int w = rng.below(typeWeights); w >= kTypes[std::size_t(type)].weight; ++type)
                w -= kTypes[std::size_t(type)].weight;
            const DocType& dt = kTypes[std::size_t(type)];

            std::string id, subj;
            int version = 1;
            auto& rec = recent[std::size_t(type)];
            // 5% of documents revise a recent one. They keep its id and subject and take a version
            // one above that entry's last.
            if (!rec.empty() && rng.chance(0.05)) {
                Recent& r = rec[std::size_t(rng.below(int(rec.size())))];
                id = r.id;
                subj = r.subject;
                version = ++r.version;
            } else {
                const int year = QDate::fromJulianDay(arrived).year();
                const int n = ++counters[std::size_t(type)][year];
                // For example, the seventh Számla of a year gets the id "SZ-<year>/0007".
                id = cat({dt.prefix, "-", num(year), "/", num(n, 4)});
                subj = fit(subject(rng, type, arrived, clients), 100);
                if (rec.size() < 40)
                    rec.push_back({id, subj, 1});
                else
                    rec[std::size_t(rng.below(40))] = {id, subj, 1};
            }

            const Named& emp = rng.pick(employees);
            const Named& place = rng.pick(places);
            const Named& dep = rng.pick(departments);
            const Named& client = rng.pick(clients);
            const Named& area = rng.pick(areas);
            // Recorded zero to five days after arrival, but never after today.
            const int recorded = std::min(todayJd, arrived + rng.below(6));

            // The binds follow the INSERT's 30 columns one for one. An absent value binds null
            // rather than being skipped, or every later column would shift.
            doc.integer(key)
                .text(id)
                .integer(version)
                .text(subj)
                .text(days.iso(arrived))
                .integer(emp.key)
                .text(days.iso(recorded))
                .text(rng.chance(0.96) ? "I" : "N")
                .integer(place.key)
                .integer(dep.key)
                .integer(client.key)
                .integer(types[std::size_t(type)].key)
                .text(rng.chance(dt.outgoing) ? "I" : "N");
            if (rng.chance(0.6)) {
                std::string kw;
                // One to four keywords joined by ", "; the same keyword can appear twice.
                for (int k = rng.between(1, 4); k > 0; --k)
                    kw += cat({kw.empty() ? "" : ", ", rng.pick(kKeywords)});
                doc.text(fit(kw, 255));
            } else {
                doc.null();
            }
            if (rng.chance(0.15))
                doc.text(rng.pick(kRemarks));
            else
                doc.null();
            // 2% get a warning. Its date is the later of arrival and 90 days before today, plus up
            // to 200 days, capped a year after today; dat_figy and figy_szoveg are set together or
            // are both null.
            if (rng.chance(0.02)) {
                doc.text(days.iso(
                             std::min(todayJd + 365, std::max(arrived, todayJd - 90) + rng.between(0, 200))))
                    .text(rng.pick(kWarnings));
            } else {
                doc.null().null();
            }
            doc.integer(area.key);
            const int open = openLoan[std::size_t(i)];
            // An out document stores "N" in bent and its open loan's issue day in dat_kivitte. A
            // document that is in stores "I" and null.
            if (open >= 0) {
                const Loan& l = loans[std::size_t(open)];
                doc.text("N").text(days.iso(l.issued));
            } else {
                doc.text("I").null();
            }
            doc.null(); // dat_visszahozta: nothing sets it
            if (rng.chance(0.4))
                doc.text(rng.chance(0.5) ? personName(rng) : client.name);
            else
                doc.null();
            // kivitte and mozgas carry the open loan's borrower name and key, so the document row
            // agrees with the loan row written later.
            if (open >= 0) {
                const Loan& l = loans[std::size_t(open)];
                doc.text(borrowerName(l)).integer(l.key);
            } else {
                doc.null().null();
            }
            // The master names are repeated next to their keys, taken from the same draws, so the
            // names and keys agree.
            doc.text(place.name)
                .text(emp.name)
                .text(dep.name)
                .text(client.name)
                .text(types[std::size_t(type)].name)
                .text(area.name)
                .run();

            if (rng.chance(0.10)) {
                // About 10% of documents get one to three notes, each dated between arrival and
                // today.
                for (int k = rng.between(1, 3); k > 0; --k) {
                    std::string body(rng.pick(kNoteSentences));
                    if (rng.chance(0.4)) body += cat({" ", rng.pick(kNoteSentences)});
                    note.integer(key)
                        .text(days.iso(rng.between(arrived, todayJd)))
                        .text(rng.pick(kNoteTitles))
                        .text(body)
                        .run();
                }
            }
            if (rng.chance(0.03)) {
                std::string fileId = id;
                // Slashes in the id would act as path separators, so they become dashes. Later
                // versions add a suffix, for example SZ-<year>-0007_v2.pdf.
                std::replace(fileId.begin(), fileId.end(), '/', '-');
                if (version > 1) fileId += cat({"_v", num(version)});
                file.integer(key)
                    .text(fit(
                        cat({"/home/iroda/Dokumentumok/", dt.folder, "/", fileId, rng.pick(kAttachmentExts)}),
                        255))
                    .text(rng.pick(kAttachmentTitles))
                    .text(days.iso(rng.between(recorded, todayJd)))
                    .run();
            }
        }
    }

    Stmt move(h,
              "INSERT INTO mozgas (mozgas, doksi, dat_kiadva, dat_visszakell, dat_vissza, elv_alkalmazott, "
              "elv_osztaly, elv_valaki, kiad_alkalmazott, vissza_alkalmazott, kesz) "
              "VALUES (?,?,?,?,?,?,?,?,?,?,?)");
    for (const Loan& l : loans) {
        // Loans are written after the documents, in key order, each with its key written
        // explicitly.
        move.integer(l.key).integer(firstDocKey + l.doc).text(days.iso(l.issued)).text(days.iso(l.due));
        if (l.returned)
            move.text(days.iso(l.returned));
        else
            move.null();
        // Exactly one of elv_alkalmazott, elv_osztaly and elv_valaki is set. keyOrNull turns an
        // unused key into null, and textOrNull does the same for the empty outsider name.
        move.keyOrNull(l.employee >= 0 ? employees[std::size_t(l.employee)].key : 0)
            .keyOrNull(l.department >= 0 ? departments[std::size_t(l.department)].key : 0)
            .textOrNull(l.outsider)
            .integer(employees[std::size_t(l.issuedBy)].key)
            .keyOrNull(l.takenBackBy >= 0 ? employees[std::size_t(l.takenBackBy)].key : 0)
            .text(l.returned ? "I" : "N")
            .run();
    }

    tx.commit();
    // The connection's settings come back only after the commit, so the whole fill runs under the
    // bulk settings.
    bulk.reset();
    // Each table written here is passed to noteChange, and only once the commit has succeeded.
    for (const char* t : {"alkalmazott", "tipus", "tarolo", "osztaly", "terulet", "ugyfel", "doksi",
                          "doksi_megj", "megj", "mozgas"})
        db.noteChange(QString::fromLatin1(t));
}

} // namespace data
