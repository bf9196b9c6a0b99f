/*
 * Builds the movement reports and runs them over the stored movement query. alapLista sets the
 * layout they share: the page frame, the column titles and a three-line detail band. MozgasLista
 * and LejartLista each fill the last column their own way. Each public runner gives futtat one
 * WHERE line, its bound parameters, a sort order and a builder. futtat opens the query, sorts the
 * rows through RendezettForras, shows the preview and closes the query when the preview is closed.
 */
#include "mozgasjelentes.h"

#include "forras.h"
#include "tfrm_idoszak.h"
#include "tfrm_nyomtatasikep.h"

#include "data/query.h"

namespace reports {

// The text has no WHERE, no ORDER BY and no closing semicolon, so futtat can append exactly one
// condition line. Ordering is done afterwards by RendezettForras.
const QString kMozgasSql =
    QStringLiteral("SELECT\n"
                   " mozgas.mozgas,\n"
                   " mozgas.doksi,\n"
                   " doksi.doksi_id,\n"
                   " mozgas.dat_kiadva,\n"
                   " mozgas.dat_visszakell,\n"
                   " mozgas.dat_vissza,\n"
                   " mozgas.elv_alkalmazott,\n"
                   " a1.alkalmazott_nev AS elv_alkalmazott_nev,\n"
                   " mozgas.elv_osztaly,\n"
                   " osztaly.osztaly_nev AS elv_osztaly_nev,\n"
                   " mozgas.elv_valaki,\n"
                   " mozgas.kiad_alkalmazott,\n"
                   " a2.alkalmazott_nev AS kiad_alkalmazott_nev,\n"
                   " mozgas.vissza_alkalmazott,\n"
                   " a3.alkalmazott_nev AS vissza_alkalmazott_nev,\n"
                   " mozgas.kesz\n"
                   "FROM mozgas\n"
                   "LEFT OUTER JOIN doksi ON (mozgas.doksi = doksi.doksi)\n"
                   "LEFT OUTER JOIN alkalmazott AS a1 ON (mozgas.elv_alkalmazott = a1.alkalmazott)\n"
                   "LEFT OUTER JOIN osztaly ON (mozgas.elv_osztaly = osztaly.osztaly)\n"
                   "LEFT OUTER JOIN alkalmazott AS a2 ON (mozgas.kiad_alkalmazott = a2.alkalmazott)\n"
                   "LEFT OUTER JOIN alkalmazott AS a3 ON (mozgas.vissza_alkalmazott = a3.alkalmazott)");

namespace {

// Height of the silver rule drawn at the foot of every detail row.
constexpr double kVekonyEzust = 0.26;

// Returns the shared layout without the last column's fields. Callers add those at x 131 and
// beyond, under the title `utolsoCim`.
Jelentes alapLista(std::shared_ptr<const Forras> forras, const Tulajdonos& t, const QString& cim,
                   const QString& azonosito, const QString& alcim, const QString& utolsoCim) {
    Jelentes j;
    j.cim = cim;
    j.azonosito = azonosito;
    j.forras = std::move(forras);
    LapKeret(j, t, alcim);

    const QFont dolt = Betu(9, false, true), sima = Betu(9), felkover = Betu(9, true);
    const struct {
        const char* cim;
        double bal, szeles;
    } cimek[] = {
        {"ID", 0, 17.5}, {"kiadás", 18.5, 54.6}, {"elvitte", 74.1, 30.8}, {"várh.vissza", 105.8, 24.1}};
    for (const auto& c : cimek)
        j.fejlec.felirat(c.bal, kOszlopCimFent, c.szeles, QString::fromUtf8(c.cim), dolt);
    // The last title starts at 131, just past the due-date column, which ends at 105.8 + 24.1 =
    // 129.9.
    j.fejlec.felirat(131.0, kOszlopCimFent, 54.6, utolsoCim, dolt);

    Sav& s = j.reszlet;
    s.magassag = 14.6;
    auto sor = [](int n) { return 1.3 + (n - 1) * 4.0; };
    const struct {
        const char* mezo;
        double bal, szeles;
        int sor;
    } mezok[] = {
        {"doksi_id", 0, 17.5, 1},
        {"dat_kiadva", 18.5, 22.8, 1},
        {"kiad_alkalmazott_nev", 42.3, 30.8, 1},
        {"elv_alkalmazott_nev", 74.1, 30.8, 1},
        {"elv_osztaly_nev", 74.1, 30.8, 2},
        {"elv_valaki", 74.1, 30.8, 3},
        {"dat_visszakell", 105.8, 24.1, 1},
    };
    for (const auto& m : mezok) {
        const bool azonosito = m.sor == 1 && m.bal == 0;
        s.mezo(m.bal, sor(m.sor), m.szeles, QString::fromLatin1(m.mezo), azonosito ? felkover : sima)
            .legkisebbPont = azonosito ? kAzonositoLegkisebb : 0;
    }
    // The rule's top is 14.6 - 0.26 = 14.34, so it touches the band's bottom edge.
    s.csik(0, s.magassag - kVekonyEzust, kSavSzeles, kVekonyEzust);
    return j;
}

// Runs the stored query with one appended line and shows the report built over its rows.
void futtat(QWidget* parent, data::Database& db, const QString& sor, const QVariantMap& parameterek,
            const QStringList& rendezes,
            const std::function<Jelentes(std::shared_ptr<const Forras>, const Tulajdonos&)>& keszit) {
    // The owner block is read before the movement query is opened.
    const Tulajdonos t = TulajdonosOlvas(db);
    data::Query q(db);
    // Always from the stored text: a second run never sees an earlier condition.
    q.setSql(kMozgasSql + QLatin1Char('\n') + sor);
    // Each map key is bound as a named parameter, e.g. "d1" for :d1. An empty map binds nothing.
    for (auto it = parameterek.begin(); it != parameterek.end(); ++it)
        q.setParam(it.key(), it.value());
    q.open();
    const KurzorForras sorok(q);
    // The rows are put in the order given by `rendezes` and not in the query's order, since the
    // stored text has none.
    auto rendezett = std::make_shared<RendezettForras>(sorok, rendezes);
    // Elonezet returns only when the preview is closed, so `q` stays open for as long as the
    // report can read it.
    Elonezet(parent, keszit(rendezett, t));
    q.close();
}

// Issue date first, then the movement key, which breaks ties between movements issued on the same
// day.
const QStringList kKiadasSorrend = {QStringLiteral("dat_kiadva"), QStringLiteral("mozgas")};

} // namespace

Jelentes MozgasLista(std::shared_ptr<const Forras> forras, const Tulajdonos& t, const QString& alcim) {
    Jelentes j = alapLista(std::move(forras), t, QStringLiteral("Kiadások listája"),
                           QStringLiteral("qrMozgas"), alcim, QStringLiteral("visszaérkezés"));
    // MozgasLista's last column holds the return date and the employee who took the item back. The
    // name starts at 154.8, which is 131 + 22.8 + 1.
    j.reszlet.mezo(131.0, 1.3, 22.8, QStringLiteral("dat_vissza"), Betu(9));
    j.reszlet.mezo(154.8, 1.3, 30.8, QStringLiteral("vissza_alkalmazott_nev"), Betu(9));
    return j;
}

Jelentes LejartLista(std::shared_ptr<const Forras> forras, const Tulajdonos& t, const QDate& ma) {
    Jelentes j = alapLista(std::move(forras), t, QStringLiteral("Lejárt határidejű tételek"),
                           QStringLiteral("qrLejart"),
                           QStringLiteral("Lejárt határidő: ") + ma.toString(QStringLiteral("yyyy.MM.dd")) +
                               QStringLiteral(" előtt"),
                           QStringLiteral("késés (nap)"));
    // The overdue column is computed for each row instead of being read from a field. `ma` is
    // captured by value, so the lambda does not depend on the caller's date object.
    j.reszlet.szamitott(
        131.0, 1.3, 22.8,
        [ma](const Kornyezet& k) {
            const QDate d = k.ertek(QStringLiteral("dat_visszakell")).toDate();
            // daysTo counts from the due day to `ma`. For example, due on 2026.03.01 with ma
            // 2026.03.10 prints "9". A null or non-date due value prints nothing.
            return d.isValid() ? QString::number(d.daysTo(ma)) : QString();
        },
        Betu(9));
    return j;
}

void MozgasIdoszak(QWidget* parent, data::Database& db, const QDate& tol, const QDate& ig) {
    // For example, 2026.02.10 and 2026.03.10 give the subtitle "2026.02.10 - 2026.03.10".
    const QString alcim = tol.toString(QStringLiteral("yyyy.MM.dd")) + QStringLiteral(" - ") +
                          ig.toString(QStringLiteral("yyyy.MM.dd"));
    // BETWEEN includes both end days. If `tol` is after `ig`, nothing matches and the report is
    // empty.
    futtat(parent, db, QStringLiteral("WHERE dat_kiadva BETWEEN :d1 AND :d2;"),
           {{QStringLiteral("d1"), tol}, {QStringLiteral("d2"), ig}}, kKiadasSorrend,
           [&](auto f, const Tulajdonos& t) { return MozgasLista(f, t, alcim); });
}

void MozgasKint(QWidget* parent, data::Database& db) {
    // Only movements whose `kesz` is 'N' are listed, and the query needs no parameter.
    futtat(parent, db, QStringLiteral("WHERE mozgas.kesz = 'N';"), {}, kKiadasSorrend,
           [](auto f, const Tulajdonos& t) {
               return MozgasLista(f, t, QStringLiteral("Csak kint lévő tételek"));
           });
}

void MozgasOsztaly(QWidget* parent, data::Database& db, int osztaly, const QString& nev) {
    // The department key is written into the condition as the decimal text of the int, not bound
    // as a parameter.
    futtat(parent, db,
           QStringLiteral("WHERE mozgas.elv_osztaly = ") + QString::number(osztaly) + QLatin1Char(';'), {},
           kKiadasSorrend,
           [&](auto f, const Tulajdonos& t) { return MozgasLista(f, t, QStringLiteral("Osztály: ") + nev); });
}

void MozgasLejart(QWidget* parent, data::Database& db, const QDate& ma) {
    // Strictly before `ma`, so a movement due today is not yet overdue. These rows sort by due
    // date, then by key.
    futtat(parent, db, QStringLiteral("WHERE mozgas.kesz = 'N' AND mozgas.dat_visszakell < :ma;"),
           {{QStringLiteral("ma"), ma}}, {QStringLiteral("dat_visszakell"), QStringLiteral("mozgas")},
           [&](auto f, const Tulajdonos& t) { return LejartLista(f, t, ma); });
}

void MozgasIdoszakParancs(QWidget* parent, data::Database& db, const QDate& ma) {
    QDate tol, ig;
    JavasoltIdoszak(ma, tol, ig);
    // On Cancel no report runs. On OK the days the user chose are used, even if they were not
    // changed.
    if (IdoszakBeker(tol, ig, parent)) MozgasIdoszak(parent, db, tol, ig);
}

} // namespace reports
