// Issue and take-back: what the two operations write, alone, in a row, cancelled, against a
// second program, and on a document whose movement is missing.
#include "kolcsonzesteszt.h"

#include <set>

using namespace kolcsonzesteszt;

namespace {

using Kolcsonzes = KolcsonzesTeszt;

TEST_F(Kolcsonzes, MovementTableIsNewestFirstWithItsLookedUpNames) {
    // The main window's movement table is open and ordered by the descending-date index.
    EXPECT_TRUE(mozgas->isOpen());
    EXPECT_EQ(mozgas->indexName(), "idx_datum_desc");
    // The looked-up name columns and doksi_id, with the field widths the table must declare.
    const std::vector<std::pair<QString, int>> szarmaztatott{{"elv_alkalmazott_nev", 50},
                                                             {"elv_osztaly_nev", 50},
                                                             {"kiad_alkalmazott_nev", 50},
                                                             {"vissza_alkalmazott_nev", 50},
                                                             {"doksi_id", 20}};
    for (const auto& [mezo, szeles] : szarmaztatott)
        EXPECT_EQ(mozgas->fieldDef(mezo).width, szeles) << mezo.toStdString();
    ASSERT_GT(mozgas->recordCount(), 2);
    // Each row's issue date is no earlier than the next row's, so the newest comes first.
    for (int i = 1; i < mozgas->recordCount(); ++i)
        EXPECT_GE(mozgas->valueAt(i - 1, "dat_kiadva").toDate(), mozgas->valueAt(i, "dat_kiadva").toDate());
    // The names come from the rows the keys point to.
    for (const Sor& m : mozgasok()) {
        if (m.at("elv_alkalmazott").isNull()) continue;
        // locate makes that movement the table's current row, so the value calls below read it.
        ASSERT_TRUE(mozgas->locate("mozgas", m.at("mozgas")));
        for (const Sor& a : sorok(tdb.db(), "alkalmazott"))
            if (a.at("alkalmazott") == m.at("elv_alkalmazott")) {
                EXPECT_EQ(mozgas->value("elv_alkalmazott_nev"), a.at("alkalmazott_nev"));
            }
        // doksi_id is looked up from the document the movement points to.
        EXPECT_EQ(mozgas->value("doksi_id"), dokumentum(m.at("doksi").toLongLong()).at("doksi_id"));
        break;
    }
    invarians();
}

TEST_F(Kolcsonzes, IssueAsItOpensThenTakeBackAsItOpens) {
    const qint64 k = bentLevore();
    const Sor elotte = dokumentum(k);
    // Total count before the issue, so the end of the test can check that exactly one movement was
    // added.
    const size_t osszesElotte = mozgasok().size();
    ASSERT_TRUE(kiadOkkal());

    const auto m = mozgasai(k);
    ASSERT_EQ(m.size(), 1u);
    const Sor& uj = m[0];
    // The issue day is the test day, and the due date is one calendar month later.
    EXPECT_EQ(uj.at("dat_kiadva"), QVariant(QDate(2026, 3, 10)));
    EXPECT_EQ(uj.at("dat_visszakell"), QVariant(QDate(2026, 4, 10)));
    EXPECT_TRUE(uj.at("dat_vissza").isNull());
    EXPECT_EQ(uj.at("kesz"), "N");
    // kiadOkkal chooses no issuer and no recipient, so every key column stays null.
    for (const char* f :
         {"elv_alkalmazott", "elv_osztaly", "elv_valaki", "kiad_alkalmazott", "vissza_alkalmazott"})
        EXPECT_TRUE(uj.at(f).isNull()) << f;
    // The document is now out. It carries the issue date, no kivitte name since nobody was chosen,
    // and a link to the new movement.
    Sor d = dokumentum(k);
    EXPECT_EQ(d.at("bent"), "N");
    EXPECT_EQ(d.at("dat_kivitte"), QVariant(QDate(2026, 3, 10)));
    EXPECT_TRUE(d.at("kivitte").isNull());
    EXPECT_EQ(d.at("mozgas"), uj.at("mozgas"));
    EXPECT_TRUE(d.at("dat_visszahozta").isNull());
    // The main window's own objects show the result without being re-read.
    EXPECT_EQ(doksi->value("bent"), "N");
    EXPECT_EQ(mozgas->value("mozgas"), uj.at("mozgas")) << "the new movement is the current one";
    invarians();

    // Ten days later, so the stored return date cannot be mistaken for the issue date.
    tesztNap = QDate(2026, 3, 20);
    ra(k);
    ASSERT_TRUE(visszaveszOkkal());
    // The take-back closes the existing movement instead of adding a row.
    const auto vissza = mozgasai(k);
    ASSERT_EQ(vissza.size(), 1u);
    EXPECT_EQ(vissza[0].at("dat_vissza"), QVariant(QDate(2026, 3, 20)));
    EXPECT_EQ(vissza[0].at("kesz"), "I");
    EXPECT_EQ(vissza[0].at("dat_kiadva"), uj.at("dat_kiadva"));
    d = dokumentum(k);
    EXPECT_EQ(d.at("bent"), "I");
    // The take-back clears the document's out-link fields.
    for (const char* f : {"kivitte", "dat_kivitte", "mozgas"})
        EXPECT_TRUE(d.at(f).isNull()) << f;
    // Nothing else of the document changed.
    for (const auto& [f, v] : elotte)
        if (f != "bent") {
            EXPECT_EQ(d.at(f), v) << f.toStdString();
        }
    // The pair of operations adds exactly one movement in total.
    EXPECT_EQ(mozgasok().size(), osszesElotte + 1);
    EXPECT_TRUE(dialogs.shown.empty()) << dialogs.texts().join(" | ").toStdString();
    invarians();
}

TEST_F(Kolcsonzes, DueDateIsOneCalendarMonthAfterTheIssueDay) {
    // Month-end issue days clamp to the last day of the shorter next month, giving the 29th in a
    // leap year. A mid-December issue rolls into January of the next year, and ordinary days keep
    // their day number.
    const std::vector<std::pair<QDate, QDate>> esetek{
        {{2026, 1, 31}, {2026, 2, 28}}, {{2024, 1, 31}, {2024, 2, 29}},  {{2026, 3, 31}, {2026, 4, 30}},
        {{2026, 3, 10}, {2026, 4, 10}}, {{2026, 12, 15}, {2027, 1, 15}}, {{2026, 2, 28}, {2026, 3, 28}}};
    const auto bent = bentLevok();
    // Each case issues a different in-document, so there must be at least one per case.
    ASSERT_GE(bent.size(), esetek.size());
    for (size_t i = 0; i < esetek.size(); ++i) {
        const auto& [nap, hatarido] = esetek[i];
        SCOPED_TRACE(nap.toString(Qt::ISODate).toStdString());
        // The rule is checked directly, and then through the defaults of the dialog opened on that
        // day.
        EXPECT_EQ(VisszaKellDatum(nap), hatarido);
        // The dialog's default issue date comes from tesztNap.
        tesztNap = nap;
        const qint64 k = ra(bent[i]);
        kiadasban([&](Tfrm_Kiadas& d) {
            EXPECT_EQ(d.DateTimePicker1->date(), nap);
            EXPECT_EQ(d.DateTimePicker2->date(), hatarido);
            ok(d, d.Button1);
        });
        ASSERT_TRUE(kiad());
        const auto m = mozgasai(k);
        ASSERT_EQ(m.size(), 1u);
        EXPECT_EQ(m[0].at("dat_kiadva"), QVariant(nap));
        EXPECT_EQ(m[0].at("dat_visszakell"), QVariant(hatarido));
    }
    invarians();
}

TEST_F(Kolcsonzes, DatesAsPickedAreStored) {
    const qint64 k = bentLevore();
    kiadasban([](Tfrm_Kiadas& d) {
        d.DateTimePicker1->setDate(QDate(2026, 3, 2));
        d.DateTimePicker2->setDate(QDate(2026, 2, 1)); // before the issue: stored as entered
        ok(d, d.Button1);
    });
    ASSERT_TRUE(kiad());
    EXPECT_EQ(mozgasai(k)[0].at("dat_kiadva"), QVariant(QDate(2026, 3, 2)));
    EXPECT_EQ(mozgasai(k)[0].at("dat_visszakell"), QVariant(QDate(2026, 2, 1)));
    // The document's out-date copies the picked issue date rather than the test day.
    EXPECT_EQ(dokumentum(k).at("dat_kivitte"), QVariant(QDate(2026, 3, 2)));

    ra(k);
    visszavetben([](Tfrm_Visszavet& d) {
        // A return date earlier than the issue date is also stored as entered.
        d.DateTimePicker1->setDate(QDate(2026, 3, 1));
        ok(d, d.Button1);
    });
    ASSERT_TRUE(visszavesz());
    EXPECT_EQ(mozgasai(k)[0].at("dat_vissza"), QVariant(QDate(2026, 3, 1)));
    invarians();
}

// Which name doksi.kivitte copies: the outside person, else the department, else the employee.
TEST_F(Kolcsonzes, RecipientsAreStoredAndKivitteFollowsTheRule) {
    struct Eset {
        const char* nev;
        // Entry indexes of the department and employee combos. A value of -1 leaves the expected
        // key as a null QVariant.
        int osztaly, alkalmazott; // entry of the list, -1 = none chosen
        QString kulso;
        // Which of the chosen names the document's kivitte column must copy.
        enum { Kulso, Osztaly, Alkalmazott, Senki } kivitte;
    };
    // The first case shows the outside person beating both others. The second shows the department
    // beating the employee.
    const std::vector<Eset> esetek{
        {"all three", 1, 2, QStringLiteral("Külső Kázmér"), Eset::Kulso},
        {"department and employee", 0, 3, {}, Eset::Osztaly},
        {"employee only", -1, 1, {}, Eset::Alkalmazott},
        {"outside person only", -1, -1, QStringLiteral("Vendég Vera"), Eset::Kulso},
        {"nobody", -1, -1, {}, Eset::Senki},
    };
    const auto bent = bentLevok();
    ASSERT_GE(bent.size(), esetek.size());
    for (size_t i = 0; i < esetek.size(); ++i) {
        const Eset& e = esetek[i];
        SCOPED_TRACE(e.nev);
        const qint64 k = ra(bent[i]);
        QVariant osztaly, alkalmazott, kiado, osztalyNev, alkalmazottNev;
        kiadasban([&](Tfrm_Kiadas& d) {
            // Entry 2 is always chosen as the issuing employee, so every case also checks
            // kiad_alkalmazott.
            valaszt(d.DBLookupComboBox3, 2);
            kiado = d.DBLookupComboBox3->itemData(2);
            // Combos that are skipped stay unselected, and their captured key stays null.
            if (e.osztaly >= 0) {
                valaszt(d.DBLookupComboBox2, e.osztaly);
                osztaly = d.DBLookupComboBox2->itemData(e.osztaly);
                osztalyNev = d.DBLookupComboBox2->itemText(e.osztaly);
            }
            if (e.alkalmazott >= 0) {
                valaszt(d.DBLookupComboBox1, e.alkalmazott);
                alkalmazott = d.DBLookupComboBox1->itemData(e.alkalmazott);
                alkalmazottNev = d.DBLookupComboBox1->itemText(e.alkalmazott);
            }
            if (!e.kulso.isEmpty()) {
                gepelBe(d.DBEdit3, e.kulso);
            }
            ok(d, d.Button1);
        });
        ASSERT_TRUE(kiad());
        const auto m = mozgasai(k);
        ASSERT_EQ(m.size(), 1u);
        EXPECT_EQ(m[0].at("kiad_alkalmazott"), kiado);
        EXPECT_EQ(m[0].at("elv_osztaly"), osztaly);
        EXPECT_EQ(m[0].at("elv_alkalmazott"), alkalmazott);
        // The outside-person column is compared as text, so an empty kulso is matched against
        // whatever szoveg returns for it.
        EXPECT_EQ(szoveg(m[0].at("elv_valaki")), e.kulso);
        // The expected kivitte is chosen from the case. "department and employee" expects the text
        // of department entry 0, and "nobody" expects a null value.
        const QVariant vart = e.kivitte == Eset::Kulso         ? QVariant(e.kulso)
                              : e.kivitte == Eset::Osztaly     ? osztalyNev
                              : e.kivitte == Eset::Alkalmazott ? alkalmazottNev
                                                               : QVariant();
        EXPECT_EQ(dokumentum(k).at("kivitte"), vart);
    }
    invarians();
}

TEST_F(Kolcsonzes, TakeBackStoresWhoReceivedIt) {
    const qint64 k = bentLevore();
    ASSERT_TRUE(kiadOkkal());
    ra(k);
    QVariant ki;
    visszavetben([&](Tfrm_Visszavet& d) {
        valaszt(d.DBLookupComboBox4, 1);
        ki = d.DBLookupComboBox4->itemData(1);
        // The take-back name lookup updates before OK, just as the issue combos do.
        EXPECT_EQ(mozgas->value("vissza_alkalmazott_nev").toString(), d.DBLookupComboBox4->itemText(1));
        ok(d, d.Button1);
    });
    ASSERT_TRUE(visszavesz());
    EXPECT_EQ(mozgasai(k)[0].at("vissza_alkalmazott"), ki);
}

// Cancelling either dialog, by its button or by Esc, writes nothing.
TEST_F(Kolcsonzes, CancelledDialogsWriteNothing) {
    // Closes either dialog by Esc on whatever has the focus, or by a mouse click on Mégsem. Either
    // way the dialog must be hidden afterwards.
    const auto bezar = [](QDialog& d, QPushButton* megsem, bool esc) {
        if (esc)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        else
            QTest::mouseClick(megsem, Qt::LeftButton);
        EXPECT_FALSE(d.isVisible());
    };
    for (bool esc : {false, true}) {
        SCOPED_TRACE(esc ? "Esc" : "Mégsem");
        const qint64 k = bentLevore();
        // Snapshots of every movement and of the document, taken so the cancelled dialog can be
        // shown to change neither.
        const auto mozgasElotte = mozgasok();
        const Sor elotte = dokumentum(k);
        kiadasban([&](Tfrm_Kiadas& d) {
            // Fields are filled before cancelling, so a write on cancel would show up in the
            // comparisons.
            valaszt(d.DBLookupComboBox1, 1);
            gepelBe(d.DBEdit3, "Senki");
            bezar(d, d.Button2, esc);
        });
        EXPECT_FALSE(kiad());
        EXPECT_EQ(mozgasok(), mozgasElotte);
        EXPECT_EQ(dokumentum(k), elotte);
        // Cancelling leaves no insert or edit pending on the movement table.
        EXPECT_EQ(mozgas->state(), data::Table::State::Browse);

        ra(k);
        // An accepted issue gives the take-back below an open movement. ra(k) is called again
        // afterwards so the document is current for the take-back.
        ASSERT_TRUE(kiadOkkal());
        const auto kiadva = mozgasok();
        const Sor kint = dokumentum(k);
        ra(k);
        visszavetben([&](Tfrm_Visszavet& d) {
            valaszt(d.DBLookupComboBox4, 0);
            bezar(d, d.Button2, esc);
        });
        EXPECT_FALSE(visszavesz());
        EXPECT_EQ(mozgasok(), kiadva);
        EXPECT_EQ(dokumentum(k), kint);
        EXPECT_EQ(mozgas->state(), data::Table::State::Browse);
        invarians();
    }
    // Neither cancel path raises a message in either round.
    EXPECT_TRUE(dialogs.shown.empty()) << dialogs.texts().join(" | ").toStdString();
}

TEST_F(Kolcsonzes, ThreeLoansInARowLeaveThreeClosedMovements) {
    const qint64 k = bentLevore();
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        // Each round issues ten days after the previous one and takes the document back three days
        // after its issue.
        tesztNap = QDate(2026, 4, 1).addDays(10 * i);
        ra(k);
        kiadasban([](Tfrm_Kiadas& d) { ok(d, d.Button1); });
        KiadParancs(nullptr, tdb.db(), *doksi, *mozgas, &Ma); // through the command, as the menu runs it
        EXPECT_EQ(dokumentum(k).at("bent"), "N");
        invarians();
        tesztNap = tesztNap.addDays(3);
        ra(k);
        visszavetben([](Tfrm_Visszavet& d) { ok(d, d.Button1); });
        // The take-back also runs through its command, whose result is judged only by the document
        // flag and the invariants.
        VisszaveszParancs(nullptr, tdb.db(), *doksi, *mozgas, &Ma);
        EXPECT_EQ(dokumentum(k).at("bent"), "I");
        invarians();
    }
    const auto m = mozgasai(k);
    ASSERT_EQ(m.size(), 3u);
    std::set<qint64> kulcsok;
    for (const Sor& s : m) {
        EXPECT_EQ(s.at("kesz"), "I");
        kulcsok.insert(s.at("mozgas").toLongLong());
    }
    // Three distinct movement keys show that each issue made a new row instead of reopening an old
    // one.
    EXPECT_EQ(kulcsok.size(), 3u);
    EXPECT_TRUE(dialogs.shown.empty()) << dialogs.texts().join(" | ").toStdString();
}

// aKiad refuses a document that is out, aVisszavesz one that is in; an empty flag is in.
TEST_F(Kolcsonzes, CommandsCheckTheDocumentState) {
    struct Eset {
        const char* nev;
        QVariant bent;
        // True means KiadParancs is run, false means VisszaveszParancs.
        bool kiadas;    // aKiad, else aVisszavesz
        QString uzenet; // empty: the dialog opens
    };
    const std::vector<Eset> esetek{
        {"issue an out document", QStringLiteral("N"), true,
         QStringLiteral("A dokumentum már ki lett adva.")},
        {"take back an in document", QStringLiteral("I"), false,
         QStringLiteral("A dokumentum még nincs kiadva.")},
        {"issue a document with an empty flag", QVariant(), true, {}},
        {"issue an in document", QStringLiteral("I"), true, {}},
    };
    const auto bent = bentLevok();
    for (size_t i = 0; i < esetek.size(); ++i) {
        const Eset& e = esetek[i];
        SCOPED_TRACE(e.nev);
        // Messages from the previous case are cleared, so each case counts only its own.
        dialogs.shown.clear();
        const qint64 k = bent[i];
        // The in-documents are written only when the case needs a different flag. An empty
        // QVariant writes a null bent.
        if (e.bent != QVariant("I")) dokumentumIr(k, {{"bent", e.bent}});
        ra(k);
        bool nyitva = false;
        if (e.kiadas) {
            kiadasban([](Tfrm_Kiadas& d) { ok(d, d.Button1); }, &nyitva);
            KiadParancs(nullptr, tdb.db(), *doksi, *mozgas, &Ma);
        } else {
            visszavetben([](Tfrm_Visszavet& d) { ok(d, d.Button1); }, &nyitva);
            VisszaveszParancs(nullptr, tdb.db(), *doksi, *mozgas, &Ma);
        }
        // When the command refuses, the registered dialog callback is never used. TearDown
        // discards it before the next case registers another.
        TearDown(); // drop the unused dialog action
        // With no message expected, the dialog opened and was accepted, so the document is out. An
        // empty flag is issued just as "I" is.
        if (e.uzenet.isEmpty()) {
            EXPECT_TRUE(nyitva);
            EXPECT_TRUE(dialogs.shown.empty()) << dialogs.texts().join(" | ").toStdString();
            EXPECT_EQ(dokumentum(k).at("bent"), "N");
        } else {
            // A refused command never opens the dialog and shows exactly one error with the case's
            // text.
            EXPECT_FALSE(nyitva);
            ASSERT_EQ(dialogs.shown.size(), 1u);
            EXPECT_EQ(dialogs.shown[0].kind, ui::UzenetFajta::Hiba);
            EXPECT_EQ(dialogs.shown[0].text, e.uzenet);
        }
    }
}

TEST_F(Kolcsonzes, CommandsDoNothingOnAnEmptyList) {
    // The filter matches no document, so both commands run on an empty list.
    doksi->setFilter("doksi = -1");
    doksi->setFiltered(true);
    ASSERT_EQ(doksi->recordCount(), 0);
    const auto elotte = mozgasok();
    KiadParancs(nullptr, tdb.db(), *doksi, *mozgas, &Ma);
    VisszaveszParancs(nullptr, tdb.db(), *doksi, *mozgas, &Ma);
    EXPECT_TRUE(dialogs.shown.empty());
    EXPECT_EQ(mozgasok(), elotte);
    // The filter only hides rows: the doksi table still holds all of them.
    EXPECT_EQ(sorok(tdb.db(), "doksi").size(), 30u);
}

// Program B works on the same folder through its own connection while A's dialog is open.
class KetProgram : public KolcsonzesTeszt {
public: // the cases' lambdas act as program B
    // A second connection and a second pair of tables on the fixture's folder, with their own
    // current rows.
    data::Database dbB;
    std::unique_ptr<data::Table> doksiB, mozgasB;

    void SetUp() override {
        KolcsonzesTeszt::SetUp();
        dbB.open(tdb.folder());
        doksiB = std::make_unique<data::Table>(dbB, QStringLiteral("doksi.DB"));
        doksiB->open();
        mozgasB = MozgasTablaNyit(dbB);
    }
    void bOn(qint64 k) { ASSERT_TRUE(doksiB->locate("doksi", QVariant(k))); }
    // B's issue stores "B program" as the outside person. The refusal test uses this to tell B's
    // movement from one A might have written.
    void bKiad(qint64 k) {
        bOn(k);
        kiadasban([](Tfrm_Kiadas& d) {
            gepelBe(d.DBEdit3, "B program");
            ok(d, d.Button1);
        });
        // B's issue goes through DokumentumKiad with B's own tables and must succeed.
        ASSERT_TRUE(DokumentumKiad(nullptr, dbB, *doksiB, *mozgasB, &Ma));
    }
    void bVisszavesz(qint64 k) {
        bOn(k);
        visszavetben([](Tfrm_Visszavet& d) {
            // B's return date differs from any date A picks, so the test can tell whose take-back
            // was stored.
            d.DateTimePicker1->setDate(QDate(2026, 3, 12));
            ok(d, d.Button1);
        });
        ASSERT_TRUE(DokumentumVisszavesz(nullptr, dbB, *doksiB, *mozgasB, &Ma));
    }
};

TEST_F(KetProgram, IssueRefusedWhenTheOtherProgramChangedTheDocumentMeanwhile) {
    struct Eset {
        const char* nev;
        std::function<void(KetProgram&, qint64)> b;
        QString uzenet;
        // Number of movements the document holds once A has been refused.
        size_t nyitott; // open movements of the document afterwards
    };
    // If B issued first, B's one movement stays. If B deleted the document, no movement remains
    // and the message speaks of a deleted row.
    const std::vector<Eset> esetek{
        {"B issued it", [](KetProgram& t, qint64 k) { t.bKiad(k); },
         QStringLiteral("A dokumentumot időközben egy másik felhasználó kiadta."), 1},
        {"B deleted it",
         [](KetProgram& t, qint64 k) {
             t.bOn(k);
             t.doksiB->remove();
         },
         QStringLiteral("A sort időközben egy másik felhasználó törölte."), 0},
    };
    const auto bent = bentLevok();
    for (size_t i = 0; i < esetek.size(); ++i) {
        const Eset& e = esetek[i];
        SCOPED_TRACE(e.nev);
        dialogs.shown.clear();
        const qint64 k = ra(bent[i]);
        const size_t osszes = mozgasok().size();
        // B acts inside A's open dialog, between A opening it and pressing OK, so A's check on OK
        // sees B's change.
        kiadasban([&](Tfrm_Kiadas& d) {
            gepelBe(d.DBEdit3, "A program");
            e.b(*this, k);
            ok(d, d.Button1);
        });
        EXPECT_FALSE(kiad());
        // The case's error is the only message shown.
        EXPECT_EQ(dialogs.texts(), QStringList{e.uzenet});
        EXPECT_EQ(dialogs.texts(ui::UzenetFajta::Hiba), QStringList{e.uzenet});
        const auto m = mozgasai(k);
        EXPECT_EQ(m.size(), e.nyitott);
        // Any movement left is B's, recognised by its outside-person text.
        for (const Sor& s : m)
            EXPECT_EQ(szoveg(s.at("elv_valaki")), "B program");
        // A's refused issue adds nothing to the movement table.
        EXPECT_EQ(mozgasok().size(), osszes + e.nyitott);
        // The refusal leaves A's tables out of edit or insert state.
        EXPECT_EQ(mozgas->state(), data::Table::State::Browse);
        EXPECT_EQ(doksi->state(), data::Table::State::Browse);
        invarians();
    }
}

TEST_F(KetProgram, TakeBackRefusedWhenTheOtherProgramTookItBackMeanwhile) {
    const qint64 k = bentLevore();
    ASSERT_TRUE(kiadOkkal());
    ra(k);
    // A picks a later return date than B, so a stored A date would be visible.
    visszavetben([&](Tfrm_Visszavet& d) {
        d.DateTimePicker1->setDate(QDate(2026, 3, 15));
        bVisszavesz(k);
        ok(d, d.Button1);
    });
    EXPECT_FALSE(visszavesz());
    EXPECT_EQ(dialogs.texts(ui::UzenetFajta::Hiba),
              QStringList{"A dokumentumot időközben egy másik felhasználó visszavette."});
    const auto m = mozgasai(k);
    ASSERT_EQ(m.size(), 1u);
    // The movement keeps B's return date, and A's refused take-back changed nothing.
    EXPECT_EQ(m[0].at("dat_vissza"), QVariant(QDate(2026, 3, 12))) << "B's take-back stands";
    EXPECT_EQ(mozgas->state(), data::Table::State::Browse);
    invarians();
}

// A take-back whose movement is missing, closed or another document's changes no movement; the
// user may set the document back to in.
TEST_F(Kolcsonzes, TakeBackWithoutItsMovementTouchesNoMovement) {
    // A closed movement and another document's open movement to point at.
    const auto bent = bentLevok();
    // lezart is issued and taken back, so its own movement is closed.
    const qint64 lezart = ra(bent[0]);
    ASSERT_TRUE(kiadOkkal());
    ra(lezart);
    ASSERT_TRUE(visszaveszOkkal());
    const qint64 lezartMozgas = mozgasai(lezart)[0].at("mozgas").toLongLong();
    // masik is issued and left out, so its movement is open but belongs to another document.
    const qint64 masik = ra(bent[1]);
    ASSERT_TRUE(kiadOkkal());
    const qint64 masikMozgas = dokumentum(masik).at("mozgas").toLongLong();

    struct Eset {
        const char* nev;
        qint64 doksi;
        QVariant bent, link;
        QString ok;
    };
    // Each case pairs a document with a broken bent/mozgas state and the prefix of the question
    // the command must ask.
    const std::vector<Eset> esetek{
        {"out without a link", bent[2], "N", QVariant(), "A dokumentumhoz nincs nyitott kiadás rögzítve."},
        {"empty flag, no link", bent[3], QVariant(), QVariant(),
         "A dokumentumhoz nincs nyitott kiadás rögzítve."},
        {"link to no row", bent[4], "N", QVariant(qint64(999999)),
         "A dokumentum kiadása (999999. mozgás) nem található."},
        {"link to its own closed movement", lezart, "N", QVariant(lezartMozgas),
         QStringLiteral("A dokumentum kiadása (%1. mozgás) már le van zárva.").arg(lezartMozgas)},
        {"link to another document's open movement", bent[5], "N", QVariant(masikMozgas),
         QStringLiteral("A dokumentumnál rögzített kiadás (%1. mozgás) egy másik dokumentumé.")
             .arg(masikMozgas)},
    };
    for (const Eset& e : esetek) {
        // Each case runs twice, first answering no, then yes.
        for (bool igen : {false, true}) {
            SCOPED_TRACE(testing::Message() << e.nev << (igen ? ", set back to in" : ", left alone"));
            dialogs.shown.clear();
            const qint64 k = e.doksi;
            // The broken state is written again at the start of every round. The "yes" round
            // therefore starts from the same state as the "no" round, not from the state the
            // answer left.
            dokumentumIr(k, {{"bent", e.bent}, {"mozgas", e.link}, {"kivitte", "Valaki"}});
            const Sor elotte = dokumentum(k);
            const auto mozgasElotte = mozgasok();
            ra(k);
            // This is the answer given to the question the command asks.
            dialogs.answers.push_back(igen);
            // The callback fails the test if the take-back dialog opens at all.
            visszavetben([](Tfrm_Visszavet&) { ADD_FAILURE() << "the dialog must not open"; });
            VisszaveszParancs(nullptr, tdb.db(), *doksi, *mozgas, &Ma);
            TearDown(); // drop the unused dialog action
            ASSERT_EQ(dialogs.shown.size(), 1u) << dialogs.texts().join(" | ").toStdString();
            EXPECT_EQ(dialogs.shown[0].kind, ui::UzenetFajta::Kerdes);
            // Only the start is compared, so the message may carry more text after the case's
            // prefix.
            EXPECT_TRUE(dialogs.shown[0].text.startsWith(e.ok)) << dialogs.shown[0].text.toStdString();
            EXPECT_EQ(mozgasok(), mozgasElotte);
            EXPECT_EQ(mozgas->state(), data::Table::State::Browse);
            const Sor utana = dokumentum(k);
            // Answering no leaves the document exactly as written. Answering yes marks it in and
            // clears its out-link fields.
            if (!igen) {
                EXPECT_EQ(utana, elotte);
            } else {
                EXPECT_EQ(utana.at("bent"), "I");
                for (const char* f : {"kivitte", "dat_kivitte", "mozgas"})
                    EXPECT_TRUE(utana.at(f).isNull()) << f;
            }
        }
    }
    invarians();
}

} // namespace
