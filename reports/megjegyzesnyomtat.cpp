/*
 * Builds the notes report of one document and sends it to the printer or the preview.
 * MegjegyzesNyomtat reads the owner block, opens kMegjegyzesSql for the given document key and
 * wraps the open query in a KurzorForras. MegjegyzesLista lays out the page frame, a group header
 * keyed on `doksi` and a detail band over that source. The finished Jelentes goes to Nyomtat or
 * Elonezet, and the query is closed only after either returns.
 */
#include "megjegyzesnyomtat.h"

#include "forras.h"
#include "tfrm_nyomtatasikep.h"

#include "data/query.h"

namespace reports {

// Every note row also carries its document's `doksi_id` and `tema`, which the group header prints.
// The inner join drops notes whose document row is missing, and DESC puts the latest date first.
const QString kMegjegyzesSql = QStringLiteral("SELECT\n"
                                              " doksi_megj.*,\n"
                                              " doksi.doksi_id,\n"
                                              " doksi.tema\n"
                                              "FROM doksi_megj\n"
                                              " INNER JOIN doksi ON (doksi_megj.doksi = doksi.doksi)\n"
                                              "WHERE doksi_megj.doksi = :pdoksi\n"
                                              "ORDER BY doksi_megj.datum DESC;");

Jelentes MegjegyzesLista(std::shared_ptr<const Forras> forras, const Tulajdonos& t) {
    Jelentes j;
    j.cim = QStringLiteral("Megjegyzések");
    j.azonosito = QStringLiteral("qrMegjegyzes");
    j.forras = std::move(forras);
    LapKeret(j, t, {}, LablecRend::Megjegyzes);

    // One document per report: its header prints once, at the start.
    j.csoportMezo = QStringLiteral("doksi");
    // Height 9.0 leaves room for the 12-point bold ID, whose top is at 1.5, above the 9-point
    // label and subject set at 2.4.
    Sav& g = j.csoportFejlec;
    g.magassag = 9.0;
    g.mezo(0, 1.5, 40, QStringLiteral("doksi_id"), Betu(12, true));
    g.felirat(42, 2.4, 10, QStringLiteral("téma"), Betu(9, false, true));
    g.mezo(52, 2.4, kSavSzeles - 52, QStringLiteral("tema"), Betu(9, true));

    Sav& s = j.reszlet;
    const QFont felkover = Betu(9, true), sima = Betu(9);
    s.mezo(0, 1.0, 25, QStringLiteral("datum"), felkover);
    s.mezo(27, 1.0, kSavSzeles - 27, QStringLiteral("rovid"), felkover);
    // The note text starts under the bold first line: its 1.0 top, plus that font's line height,
    // plus a 0.5 gap.
    const double szovegFent = 1.0 + SorMagas(felkover) + 0.5;
    SavElem& szoveg = s.mezo(0, szovegFent, kSavSzeles, QStringLiteral("megjegyzes"), sima);
    szoveg.tordel = true;
    // The band's height counts one line of the note plus 1.5 below it. The thin bar below is
    // placed against this height.
    s.magassag = szovegFent + SorMagas(sima) + 1.5;
    // A 0.26-high bar across the whole width at the band's very bottom separates one note from the
    // next.
    s.csik(0, s.magassag - 0.26, kSavSzeles, 0.26);
    return j;
}

void MegjegyzesNyomtat(QWidget* parent, data::Database& db, int doksi, bool nyomtatora) {
    const Tulajdonos t = TulajdonosOlvas(db);
    data::Query q(db);
    q.setSql(kMegjegyzesSql);
    q.setParam(QStringLiteral("pdoksi"), doksi);
    q.open();
    const Jelentes j = MegjegyzesLista(std::make_shared<KurzorForras>(q), t);
    if (nyomtatora)
        Nyomtat(parent, j);
    else
        Elonezet(parent, j);
    // Closed only after output has returned, because the KurzorForras made from `q` is read while
    // the report prints or previews.
    q.close();
}

} // namespace reports
