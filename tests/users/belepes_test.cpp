// The login gate and the login window: who gets in, with which rights, and the password change.
#include "felhasznaloteszt.h"

#include "ui/uzenet.h"
#include "users/tfrm_felhasznalo.h"
#include "users/tfrm_tulajdonos.h"

using namespace felhasznaloteszt;

namespace {

// Adds nothing to FelhasznaloTeszt and only gives the gate and login tests their own suite name.
class Belepes : public FelhasznaloTeszt {};

// ---- the gate ------------------------------------------------------------------------------

TEST_F(Belepes, WithoutLoginEveryRunHasBothRightsAndNoUserName) {
    struct Eset {
        const char* nev;
        const char* sql;
    };
    const Eset esetek[] = {
        {"vanbelep N", "UPDATE beallit SET vanbelep = 'N'"},
        {"vanbelep empty", "UPDATE beallit SET vanbelep = NULL"},
        // Written before flags were checked.
        {"vanbelep lower-case i", "PRAGMA ignore_check_constraints=ON; UPDATE beallit SET vanbelep = 'i'; "
                                  "PRAGMA ignore_check_constraints=OFF"},
        {"no beallit row", "DELETE FROM beallit"},
    };
    for (const Eset& e : esetek) {
        SCOPED_TRACE(e.nev);
        tdb.db().exec(QString::fromLatin1(e.sql));
        QString latott;
        // Records the objectName of any modal window that opens and rejects it, so an unexpected
        // login window would show up in latott.
        onNextModal(
            [&latott](QWidget* w) {
                latott = w->objectName();
                if (auto* d = qobject_cast<QDialog*>(w)) d->reject();
            },
            300);
        Beall = TBeall{};
        // A stale name, so the test can show that the gate clears it.
        Beall.FelhasznaloNev = QStringLiteral("előző");
        // With login off, the gate lets the run in with both rights.
        EXPECT_TRUE(users::BelepesKapu(nullptr, tdb.db(), Beall));
        QTest::qWait(50); // a login window, had one been opened, would have shown by now
        varakozoTorol();
        EXPECT_EQ(latott, QString());
        EXPECT_FALSE(Beall.VanBelepes);
        EXPECT_TRUE(Beall.Rendszergazda);
        EXPECT_TRUE(Beall.Torzsszerkeszt);
        EXPECT_EQ(Beall.FelhasznaloNev, QString());
        EXPECT_TRUE(dialogs.shown.empty());
    }
}

TEST_F(Belepes, LoginWindowStaysOpenUntilAValidUserAndKeepsWhatWasTyped) {
    // Login is on, and the stored password differs only in case from what is typed first.
    vanbelep(QStringLiteral("I"));
    felhasznalo(QStringLiteral("Anna"), QStringLiteral("Kiss Anna"), QStringLiteral("Titok"), "N", "I");
    bool latta = false;
    // The whole login session runs inside the modal callback while BelepesKapu blocks.
    onNextModal([&](QWidget* w) {
        auto* login = qobject_cast<Tfrm_Login*>(w);
        ASSERT_NE(login, nullptr);
        latta = true;
        EXPECT_EQ(login->windowTitle(), "Belépés azonosítás");
        EXPECT_EQ(login->edtJelszo->echoMode(), QLineEdit::Password);
        // No button is default, so Enter does not press OK; it moves the focus instead.
        for (QPushButton* b : {login->btnOK, login->btnUjJelszo, login->btnMegsem}) {
            EXPECT_FALSE(b->isDefault());
            EXPECT_FALSE(b->autoDefault());
        }
        EXPECT_EQ(login->minimumSize(), login->maximumSize());
        gepel(login->edtFelhasznalo, QStringLiteral("Anna"));
        // Enter moves on to the password field.
        QTest::keyClick(login->edtFelhasznalo, Qt::Key_Return);
        EXPECT_EQ(QApplication::focusWidget(), login->edtJelszo);
        gepel(login->edtJelszo, QStringLiteral("titok"));
        // The wrong-case password is refused: the window stays open with both typed fields intact.
        QTest::mouseClick(login->btnOK, Qt::LeftButton);
        EXPECT_TRUE(login->isVisible());
        EXPECT_EQ(login->edtFelhasznalo->text(), "Anna");
        EXPECT_EQ(login->edtJelszo->text(), "titok");
        login->edtJelszo->clear();
        gepel(login->edtJelszo, QStringLiteral("Titok"));
        // The right password closes the window, which lets the gate return.
        QTest::mouseClick(login->btnOK, Qt::LeftButton);
        EXPECT_FALSE(login->isVisible());
    });
    Beall = TBeall{};
    EXPECT_TRUE(users::BelepesKapu(nullptr, tdb.db(), Beall));
    EXPECT_TRUE(latta);
    // Exactly one message, from the refused try.
    EXPECT_EQ(dialogs.texts(), QStringList{kErvenytelen});
    EXPECT_TRUE(Beall.VanBelepes);
    EXPECT_FALSE(Beall.Rendszergazda);
    EXPECT_TRUE(Beall.Torzsszerkeszt);
    EXPECT_EQ(Beall.FelhasznaloNev, "Kiss Anna");
}

TEST_F(Belepes, CancelledLoginEndsTheProgramWithoutAMessage) {
    vanbelep(QStringLiteral("I"));
    onNextModal([](QWidget* w) {
        auto* login = qobject_cast<Tfrm_Login*>(w);
        ASSERT_NE(login, nullptr);
        // Esc in the login window cancels it.
        QTest::keyClick(login->edtFelhasznalo, Qt::Key_Escape);
    });
    Beall = TBeall{};
    // A cancelled login makes the gate return false, with no message and with both rights still
    // false as the fresh TBeall left them.
    EXPECT_FALSE(users::BelepesKapu(nullptr, tdb.db(), Beall));
    EXPECT_TRUE(dialogs.shown.empty());
    EXPECT_FALSE(Beall.Rendszergazda);
    EXPECT_FALSE(Beall.Torzsszerkeszt);
}

TEST_F(Belepes, AFailureInsideTheLoginIsReportedAndEndsTheProgram) {
    vanbelep(QStringLiteral("I"));
    // Without the user table, the check fails inside the login window.
    tdb.db().exec(QStringLiteral("DROP TABLE felhasznalo"));
    // Safety net only: the window closes itself on the failure.
    QTimer::singleShot(3000, qApp, [] {
        if (auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget())) d->reject();
    });
    // The gate returns false after exactly one Hiba message.
    EXPECT_FALSE(users::BelepesKapu(nullptr, tdb.db(), Beall));
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].kind, ui::UzenetFajta::Hiba);
    const QString eleje = QStringLiteral("Ismeretlen hiba, indítsa újra a programot.\n");
    // The fixed first line is followed by further detail, as the size check confirms.
    EXPECT_TRUE(dialogs.shown[0].text.startsWith(eleje)) << dialogs.shown[0].text.toStdString();
    EXPECT_GT(dialogs.shown[0].text.size(), eleje.size());
}

// ---- the credential check ------------------------------------------------------------------

// The same rules whether the password is stored hashed or, from older data, as plain text.
class Ellenorzes : public FelhasznaloTeszt, public ::testing::WithParamInterface<bool> {};

TEST_P(Ellenorzes, CodeAndPasswordMustMatchExactlyWithCase) {
    // true means the password is stored as data::JelszoHash of itself; false means it is stored as
    // plain text.
    const bool hashelve = GetParam();
    const auto tarol = [hashelve](const QString& p) {
        return hashelve ? QVariant(data::JelszoHash(p)) : QVariant(p);
    };
    felhasznalo(QStringLiteral("Anna"), QStringLiteral("Kiss Anna"), tarol(QStringLiteral("Titok")), "I",
                "N");
    // One empty and one NULL stored password. Neither admits anyone, not even with an empty typed
    // password.
    felhasznalo(QStringLiteral("ures"), QStringLiteral("Üres"), QString(), "I", "I");
    felhasznalo(QStringLiteral("nincs"), QStringLiteral("Null"), QVariant(), "I", "I");
    struct Eset {
        const char* kod;
        const char* jelszo;
        bool jo;
    };
    // Code and password compare case-sensitively and without trimming. Prefixes, extra spaces,
    // empty input and unknown codes are all refused.
    const Eset esetek[] = {
        {"Anna", "Titok", true},   {"anna", "Titok", false},  {"ANNA", "Titok", false},
        {"Anna", "titok", false},  {"Anna", "TITOK", false},  {"Anna", "Titok ", false},
        {" Anna", "Titok", false}, {"Anna", "Tito", false},   {"Anna", "", false},
        {"", "", false},           {"Senki", "Titok", false}, {"ures", "", false},
        {"ures", "x", false},      {"nincs", "", false},      {"nincs", "x", false},
    };
    for (const Eset& e : esetek) {
        SCOPED_TRACE(std::string(e.kod) + " / " + e.jelszo);
        dialogs.shown.clear();
        TBeall beall;
        // A stale name that a refused check must leave as it is.
        beall.FelhasznaloNev = QStringLiteral("előző");
        Tfrm_Login login(tdb.db(), beall);
        login.edtFelhasznalo->setText(QString::fromUtf8(e.kod));
        login.edtJelszo->setText(QString::fromUtf8(e.jelszo));
        // Calls the check directly on a window that is never shown.
        EXPECT_EQ(login.BelepesEllenoriz(), e.jo);
        if (e.jo) {
            EXPECT_TRUE(dialogs.shown.empty());
            EXPECT_TRUE(beall.Rendszergazda);
            EXPECT_FALSE(beall.Torzsszerkeszt);
            EXPECT_EQ(beall.FelhasznaloNev, "Kiss Anna");
        } else {
            // Each refusal shows exactly one Hiba message, kErvenytelen.
            EXPECT_EQ(dialogs.texts(ui::UzenetFajta::Hiba), QStringList{kErvenytelen});
            EXPECT_FALSE(beall.Rendszergazda);
            EXPECT_EQ(beall.FelhasznaloNev, "előző");
        }
    }
}

// The name generator labels the two instances Hashed and PlainText instead of 0 and 1.
INSTANTIATE_TEST_SUITE_P(Tarolas, Ellenorzes, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Hashed" : "PlainText"; });

TEST_F(Belepes, PlainTextPasswordIsReplacedByItsHashAtTheFirstLogin) {
    // As older data or the free SQL window leave it.
    tdb.db().exec(
        QStringLiteral("UPDATE felhasznalo SET jelszo = 'kelvoru' WHERE felhasznalo = 'rendszergazda'"));
    // Confirms that the plain text really is stored before the first login.
    ASSERT_EQ(mezo("rendszergazda").toString(), "kelvoru");
    EXPECT_TRUE(belep(QStringLiteral("rendszergazda"), QStringLiteral("kelvoru")));
    const QString tarolt = mezo("rendszergazda").toString();
    // After the successful login, the stored value is a hash that still matches the same password.
    EXPECT_TRUE(data::JelszoHashE(tarolt)) << tarolt.toStdString();
    EXPECT_TRUE(data::JelszoEgyezik(tarolt, QStringLiteral("kelvoru")));
    // The hash serves the next login; a refused login changes nothing.
    Beall = TBeall{};
    // The wrong case is refused and leaves the stored hash unchanged.
    EXPECT_FALSE(belep(QStringLiteral("rendszergazda"), QStringLiteral("Kelvoru")));
    EXPECT_EQ(mezo("rendszergazda").toString(), tarolt);
    // The rehashed value serves the next login, which sets the administrator right and the user's
    // full name.
    EXPECT_TRUE(belep(QStringLiteral("rendszergazda"), QStringLiteral("kelvoru")));
    EXPECT_TRUE(Beall.Rendszergazda);
    EXPECT_EQ(Beall.FelhasznaloNev, "Rendszergazda");
}

// ---- rights --------------------------------------------------------------------------------

TEST_F(Belepes, EachKindOfUserGetsItsRights) {
    struct Eset {
        const char* nev;
        const char* rg;
        const char* tsz;
        bool admin;
        bool torzs;
    };
    // Rights come only from an upper-case I; lower-case or empty flags grant nothing.
    const Eset esetek[] = {
        {"administrator", "I", "I", true, true},      {"master-data editor", "N", "I", false, true},
        {"neither", "N", "N", false, false},          {"administrator only", "I", "N", true, false},
        {"lower-case flags", "i", "i", false, false}, {"empty flags", "", "", false, false},
    };
    int n = 0;
    for (const Eset& e : esetek) {
        SCOPED_TRACE(e.nev);
        // A fresh code each round, u1 to u6, so users from earlier rounds do not clash.
        const QString kod = QStringLiteral("u%1").arg(++n);
        // Lower-case flags come only from files written before flags were checked.
        const bool regi = QString::fromUtf8(e.rg) == "i";
        // When the row needs lower-case flags, it is inserted with N flags first, and the update
        // below writes the flags past the CHECK constraint.
        felhasznalo(kod, QString::fromUtf8(e.nev), QStringLiteral("jelszo%1").arg(n),
                    regi ? QStringLiteral("N") : QString::fromUtf8(e.rg),
                    regi ? QStringLiteral("N") : QString::fromUtf8(e.tsz));
        if (regi)
            tdb.db().exec(
                QStringLiteral(
                    "PRAGMA ignore_check_constraints=ON; UPDATE felhasznalo SET rendszergazda = 'i', "
                    "torzsszerkeszt = 'i' WHERE felhasznalo = '%1'; PRAGMA ignore_check_constraints=OFF")
                    .arg(kod));
        Beall = TBeall{};
        // Logs in with this round's password; a refused login stops the whole test here.
        ASSERT_TRUE(belep(kod, QStringLiteral("jelszo%1").arg(n)));
        EXPECT_TRUE(Beall.VanBelepes);
        EXPECT_EQ(Beall.Rendszergazda, e.admin);
        EXPECT_EQ(Beall.Torzsszerkeszt, e.torzs);
        EXPECT_EQ(Beall.FelhasznaloNev, QString::fromUtf8(e.nev));

        // The administrator's commands open their windows or refuse without opening any.
        dialogs.shown.clear();
        QStringList nyitott;
        // Registers a watcher that records the objectName of the next modal window and rejects it.
        const auto figyel = [&nyitott] {
            onNextModal(
                [&nyitott](QWidget* w) {
                    nyitott << w->objectName();
                    if (auto* d = qobject_cast<QDialog*>(w)) d->reject();
                },
                1000);
        };
        figyel();
        // Opens frm_Felhasznalo only for an administrator; anyone else is refused with kNincsJog.
        users::FelhasznalokMutat(nullptr, tdb.db());
        varakozoTorol();
        figyel();
        users::TulajdonosSzerkeszt(nullptr, tdb.db());
        varakozoTorol();
        // JogEllenoriz returns the right as given and shows kNincsJog when it is false.
        const bool torzsJog = ui::JogEllenoriz(Beall.Torzsszerkeszt, nullptr);
        EXPECT_EQ(torzsJog, e.torzs);
        if (e.admin)
            EXPECT_EQ(nyitott, (QStringList{"frm_Felhasznalo", "frm_Tulajdonos"}));
        else
            EXPECT_EQ(nyitott, QStringList());
        // Expected refusals in call order: two from the administrator commands, then one from
        // JogEllenoriz. A user with neither right therefore gets three kNincsJog messages.
        QStringList vart;
        if (!e.admin) vart << kNincsJog << kNincsJog;
        if (!e.torzs) vart << kNincsJog;
        EXPECT_EQ(dialogs.texts(ui::UzenetFajta::Hiba), vart);
    }
}

// ---- password change -----------------------------------------------------------------------

TEST_F(Belepes, NewPasswordIsCutToTenCharactersAndTheOldOneNoLongerWorks) {
    // The login window is shown but not modal, so the password change runs from its button.
    Tfrm_Login login(tdb.db(), Beall);
    login.show();
    login.edtFelhasznalo->setText(QStringLiteral("rendszergazda"));
    login.edtJelszo->setText(QStringLiteral("kelvoru"));
    // The new password is entered twice. It has 11 characters and is cut to ten, so "Újjelszó123"
    // is stored as "Újjelszó12".
    dialogs.inputs = {QStringLiteral("Újjelszó123"), QStringLiteral("Újjelszó123")};
    QTest::mouseClick(login.btnUjJelszo, Qt::LeftButton);
    ASSERT_EQ(login.Hiba(), QString());
    EXPECT_EQ(dialogs.texts(ui::UzenetFajta::Info), QStringList{"Jelszó változtatás kész."});
    // Two input dialogs, then the Info message.
    ASSERT_EQ(dialogs.shown.size(), 3u);
    EXPECT_EQ(dialogs.shown[0].title, "Jelszó megadása");
    EXPECT_EQ(dialogs.shown[0].text, "Add meg az új jelszót");
    EXPECT_EQ(dialogs.shown[1].title, "Megerősítés");
    EXPECT_EQ(dialogs.shown[1].text, "Add újra az új jelszót");
    // The change leaves the window open and the current-password field as it was typed.
    EXPECT_TRUE(login.isVisible());
    EXPECT_EQ(login.edtJelszo->text(), "kelvoru");
    EXPECT_TRUE(data::JelszoHashE(mezo("rendszergazda").toString()));

    struct Proba {
        const char* jelszo;
        bool jo;
    };
    // The old password, the uncut 11-character entry and a case variant all fail. Only the cut
    // 10-character form logs in and closes the window.
    for (const Proba& p : {Proba{"kelvoru", false}, Proba{"Újjelszó123", false}, Proba{"újjelszó12", false},
                           Proba{"Újjelszó12", true}}) {
        SCOPED_TRACE(p.jelszo);
        dialogs.shown.clear();
        login.edtJelszo->setText(QString::fromUtf8(p.jelszo));
        QTest::mouseClick(login.btnOK, Qt::LeftButton);
        EXPECT_EQ(login.isVisible(), !p.jo);
        EXPECT_EQ(dialogs.texts(), p.jo ? QStringList() : QStringList{kErvenytelen});
    }
    // Closing through OK accepts the dialog.
    EXPECT_EQ(login.result(), QDialog::Accepted);
}

TEST_F(Belepes, RefusedPasswordChangesKeepTheStoredPassword) {
    struct Eset {
        const char* nev;
        const char* jelenlegi;
        // Scripted answers for the input dialogs, where std::nullopt cancels.
        std::deque<std::optional<QString>> bekeresek;
        QStringList uzenetek;
        int kerdezett; // input dialogs shown
    };
    // A wrong current password stops before any input dialog. Mismatching entries, a cancel at
    // either step and an empty new password are caught after the dialogs.
    const Eset esetek[] = {
        {"wrong current password",
         "Kelvoru",
         {QStringLiteral("uj"), QStringLiteral("uj")},
         {kErvenytelen},
         0},
        {"entries differ",
         "kelvoru",
         {QStringLiteral("ujjelszo"), QStringLiteral("Ujjelszo")},
         {QStringLiteral("A megadott jelszavak nem egyezőek")},
         2},
        {"first entry cancelled", "kelvoru", {std::nullopt}, {}, 1},
        {"confirmation cancelled", "kelvoru", {QStringLiteral("ujjelszo"), std::nullopt}, {}, 2},
        {"empty new password", "kelvoru", {QString(), QString()}, {kHianyos}, 2},
    };
    for (const Eset& e : esetek) {
        SCOPED_TRACE(e.nev);
        dialogs.shown.clear();
        dialogs.inputs = e.bekeresek;
        Tfrm_Login login(tdb.db(), Beall);
        login.show();
        login.edtFelhasznalo->setText(QStringLiteral("rendszergazda"));
        login.edtJelszo->setText(QString::fromUtf8(e.jelenlegi));
        QTest::mouseClick(login.btnUjJelszo, Qt::LeftButton);
        EXPECT_EQ(login.Hiba(), QString());
        EXPECT_TRUE(login.isVisible());
        QStringList uzenetek;
        int kerdezett = 0;
        // Input dialogs are recorded with kind Altalanos, so they are counted apart from the
        // messages.
        for (const Shown& s : dialogs.shown)
            if (s.kind == ui::UzenetFajta::Altalanos)
                ++kerdezett;
            else
                uzenetek << s.text;
        EXPECT_EQ(uzenetek, e.uzenetek);
        EXPECT_EQ(kerdezett, e.kerdezett);
        // Every refusal leaves kelvoru as the working password.
        EXPECT_TRUE(data::JelszoEgyezik(mezo("rendszergazda"), QStringLiteral("kelvoru")));
        // Unused scripted answers, such as both answers in the wrong-password case, must not reach
        // the next round.
        dialogs.inputs.clear();
    }
}

// ---- nothing readable in the file ----------------------------------------------------------

TEST_F(Belepes, NoTypedPasswordIsReadableInTheDatabaseFile) {
    // A password set in the user editor, one set by the password change, and the logins.
    const QString elso = QStringLiteral("Jelszo77xq");
    const QString masodik = QStringLiteral("Masik99zzq");
    // The outer callback handles the user list. It registers the inner callback for the editor
    // before aUj opens it modally.
    onNextModal([&](QWidget* w) {
        auto* lista = qobject_cast<Tfrm_Felhasznalo*>(w);
        ASSERT_NE(lista, nullptr);
        onNextModal([&](QWidget* w2) {
            auto* d = w2->findChild<QLineEdit*>(QStringLiteral("DBEdit1"));
            ASSERT_NE(d, nullptr);
            gepel(d, QStringLiteral("Bela"));
            gepel(w2->findChild<QLineEdit*>(QStringLiteral("DBEdit2")), elso);
            gepel(w2->findChild<QLineEdit*>(QStringLiteral("Edit1")), elso);
            QTest::mouseClick(w2->findChild<QPushButton*>(QStringLiteral("btnOK")), Qt::LeftButton);
            EXPECT_FALSE(w2->isVisible());
        });
        lista->aUj->trigger();
        lista->reject();
    });
    // FelhasznalokMutat opens the list only for an administrator.
    Beall.Rendszergazda = true;
    users::FelhasznalokMutat(nullptr, tdb.db());
    // Binary order puts Bela before rendszergazda.
    ASSERT_EQ(kodok(), (QStringList{"Bela", "rendszergazda"}));

    Beall = TBeall{};
    ASSERT_TRUE(belep(QStringLiteral("Bela"), elso));
    {
        Tfrm_Login login(tdb.db(), Beall);
        login.show();
        login.edtFelhasznalo->setText(QStringLiteral("Bela"));
        login.edtJelszo->setText(elso);
        // The password change then replaces elso with masodik.
        dialogs.inputs = {masodik, masodik};
        QTest::mouseClick(login.btnUjJelszo, Qt::LeftButton);
        ASSERT_EQ(login.Hiba(), QString());
    }
    ASSERT_TRUE(belep(QStringLiteral("Bela"), masodik));
    // No login or change along the way showed an error.
    EXPECT_TRUE(dialogs.texts(ui::UzenetFajta::Hiba).isEmpty()) << dialogs.texts().join(" | ").toStdString();

    const QByteArray bajtok = fajlTartalom();
    ASSERT_GT(bajtok.size(), 0);
    // The code is found in the file, so the search can find stored text at all.
    EXPECT_TRUE(tartalmaz(bajtok, QStringLiteral("Bela"))); // the search itself works
    EXPECT_FALSE(tartalmaz(bajtok, elso));
    EXPECT_FALSE(tartalmaz(bajtok, masodik));
}

} // namespace
