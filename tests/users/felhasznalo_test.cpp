// The user list and the user editor.
#include "felhasznaloteszt.h"

#include "ui/ablak.h"
#include "users/tfrm_felhasznalo.h"
#include "users/tfrm_felhasznaloszerkeszt.h"

#include <QAbstractItemModelTester>
#include <QCheckBox>
#include <QHeaderView>
#include <QIcon>
#include <QMenu>
#include <QTableView>
#include <QToolBar>

using namespace felhasznaloteszt;

namespace {

// Sets Rendszergazda for every test in this suite.
class FelhasznaloLista : public FelhasznaloTeszt {
protected:
    void SetUp() override {
        FelhasznaloTeszt::SetUp();
        Beall.Rendszergazda = true;
    }

    // The list shown (not modal) and active, so its shortcuts work.
    std::unique_ptr<Tfrm_Felhasznalo> lista() {
        // Built on the test database directly, not through FelhasznalokMutat. qWaitForWindowActive
        // waits until the window system has activated it.
        auto w = std::make_unique<Tfrm_Felhasznalo>(tdb.db());
        w->show();
        w->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(w.get()));
        return w;
    }

    // Acts on the editor once it runs modally; cancels it unless the action closed it.
    static void szerkesztoben(std::function<void(Tfrm_FelhasznaloSzerkeszt&)> action,
                              bool* lefutott = nullptr) {
        // Cleared first, so the caller sees true only if the editor really opened.
        if (lefutott) *lefutott = false;
        onNextModal([action, lefutott](QWidget* w) {
            auto* d = qobject_cast<Tfrm_FelhasznaloSzerkeszt*>(w);
            // Any other modal window counts as a failure and is rejected, so the blocking call
            // still returns.
            if (!d) {
                ADD_FAILURE() << "expected the user editor, got " << w->objectName().toStdString();
                if (auto* x = qobject_cast<QDialog*>(w)) x->reject();
                return;
            }
            if (lefutott) *lefutott = true;
            action(*d);
            // Rejecting ends the editor's modal loop when the action left it open, for example
            // after a refused OK.
            if (d->isVisible()) d->reject();
        });
    }

    // Edits user `kod` with the two password fields typed as given, presses OK once.
    void jelszoMezok(Tfrm_Felhasznalo& w, const QString& kod, const QString& p1, const QString& p2,
                     bool* nyitvaMaradt) {
        // The editor opens on the current row, so the row must be located first.
        ASSERT_TRUE(w.Table1()->locate(QStringLiteral("felhasznalo"), kod));
        // The watcher must exist before F2, which blocks until the editor closes. nyitvaMaradt
        // must not be null.
        szerkesztoben([&](Tfrm_FelhasznaloSzerkeszt& d) {
            gepel(d.DBEdit2, p1);
            gepel(d.Edit1, p2);
            QTest::mouseClick(d.btnOK, Qt::LeftButton);
            *nyitvaMaradt = d.isVisible();
        });
        QTest::keyClick(w.DBGrid1, Qt::Key_F2);
    }
};

TEST_F(FelhasznaloLista, ListShowsCodesNamesAndRightPicturesButNoPassword) {
    // Anna has no Rendszergazda but has Torzsszerkeszt; bea has the reverse.
    felhasznalo(QStringLiteral("Anna"), QStringLiteral("Kiss Anna"), QStringLiteral("Titok"), "N", "I");
    felhasznalo(QStringLiteral("bea"), QStringLiteral("Nagy Bea"), QStringLiteral("Titkos2"), "I", "N");
    auto w = lista();
    EXPECT_EQ(w->objectName(), "frm_Felhasznalo");
    EXPECT_EQ(w->windowTitle(), "Felhasználók adatai");
    QAbstractItemModel* m = w->DBGrid1->model();
    QAbstractItemModelTester tester(m, QAbstractItemModelTester::FailureReportingMode::Warning);
    ASSERT_EQ(m->columnCount(), 4);
    QStringList cimek;
    for (int c = 0; c < 4; ++c)
        cimek << m->headerData(c, Qt::Horizontal).toString();
    EXPECT_EQ(cimek, (QStringList{"kód", "felhasználó", "rendszergazda", "törzs.szerkeszt"}));
    // Key order: binary, so upper case first.
    ASSERT_EQ(m->rowCount(), 3);
    QStringList sorok;
    for (int r = 0; r < 3; ++r)
        sorok << m->index(r, 0).data().toString() + "|" + m->index(r, 1).data().toString();
    // Binary key order gives Anna, bea, then rendszergazda.
    EXPECT_EQ(sorok, (QStringList{"Anna|Kiss Anna", "bea|Nagy Bea", "rendszergazda|Rendszergazda"}));
    const auto ikon = [&](int r, int c) { return m->index(r, c).data(Qt::DecorationRole).value<QIcon>(); };
    EXPECT_EQ(ikon(0, 2).name(), "emblem-error");
    EXPECT_EQ(ikon(0, 3).name(), "emblem-checked");
    EXPECT_EQ(ikon(1, 2).name(), "emblem-checked");
    EXPECT_EQ(ikon(1, 3).name(), "emblem-error");
    EXPECT_FALSE(ikon(0, 2).isNull());
    EXPECT_EQ(m->index(0, 2).data().toString(), "");
    // No cell shows any of the stored passwords.
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 4; ++c)
            for (const char* p : {"Titok", "Titkos2", "kelvoru"})
                EXPECT_FALSE(m->index(r, c).data().toString().contains(QLatin1String(p)));
    // The code column holds the sort colour.
    EXPECT_EQ(m->index(0, 0).data(Qt::BackgroundRole).value<QBrush>().color(), ui::RendezesSzin);
}

TEST_F(FelhasznaloLista, CodeAndNameColumnsShareTheWidthTheRightColumnsLeave) {
    auto w = lista();
    for (int szeles : {500, 731, 1000}) {
        SCOPED_TRACE(szeles);
        w->resize(szeles, 300);
        QApplication::processEvents();
        // Code and name split the width left over after the right columns. For a grid 706 wide,
        // 501 remains, giving 165 and 335; integer division loses one pixel.
        const int maradek = w->DBGrid1->width() - 205;
        EXPECT_EQ(w->DBGrid1->columnWidth(0), maradek * 33 / 100);
        EXPECT_EQ(w->DBGrid1->columnWidth(1), maradek * 67 / 100);
        EXPECT_EQ(w->DBGrid1->columnWidth(2), Tfrm_Felhasznalo::kJogOszlop);
        EXPECT_EQ(w->DBGrid1->columnWidth(3), Tfrm_Felhasznalo::kJogOszlop);
    }
}

TEST_F(FelhasznaloLista, CommandsHaveTheirCaptionsShortcutsAndMenuItems) {
    auto w = lista();
    struct P {
        QAction* a;
        const char* felirat;
        QKeySequence gyors;
    };
    // Each command's status tip repeats its caption.
    for (const P& p : {P{w->aUj, "Új", QKeySequence(Qt::Key_Insert)},
                       P{w->aSzerkeszt, "Szerkeszt", QKeySequence(Qt::Key_F2)},
                       P{w->aTorol, "Töröl", QKeySequence(Qt::CTRL | Qt::Key_Delete)},
                       P{w->aBezar, "Bezár", QKeySequence(Qt::Key_Escape)}}) {
        EXPECT_EQ(p.a->text(), QString::fromUtf8(p.felirat));
        EXPECT_EQ(p.a->statusTip(), QString::fromUtf8(p.felirat));
        EXPECT_EQ(p.a->shortcut(), p.gyors);
    }
    QStringList menu;
    for (QAction* a : w->PopupMenu1->actions())
        menu << (a->isSeparator() ? "-" : a->text());
    // The popup's first entry has a longer caption than the toolbar's, and separators are listed
    // as "-".
    EXPECT_EQ(menu, (QStringList{"Új Felhasználó", "Szerkeszt", "Töröl", "-", "Bezár"}));
    QStringList eszkoz;
    for (QAction* a : w->ToolBar1->actions())
        eszkoz << (a->isSeparator() ? "-" : a->text());
    EXPECT_EQ(eszkoz, (QStringList{"Új", "Szerkeszt", "Töröl", "-", "Bezár"}));
}

TEST_F(FelhasznaloLista, NewUserIsStoredHashedWithTheRightsTicked) {
    auto w = lista();
    bool nyitva = false;
    szerkesztoben([&](Tfrm_FelhasznaloSzerkeszt& d) {
        EXPECT_EQ(d.windowTitle(), "Felhasználó adatainak szerkesztése");
        // Code and name take 20 characters, the password 10.
        EXPECT_EQ(d.DBEdit1->maxLength(), 20);
        EXPECT_EQ(d.DBEdit3->maxLength(), 20);
        EXPECT_EQ(d.DBEdit2->maxLength(), 10);
        EXPECT_EQ(d.DBEdit2->echoMode(), QLineEdit::Password);
        EXPECT_EQ(d.Edit1->echoMode(), QLineEdit::Password);
        EXPECT_FALSE(d.DBCheckBox1->isChecked());
        EXPECT_FALSE(d.DBCheckBox2->isChecked());
        EXPECT_FALSE(d.btnOK->isDefault());
        gepel(d.DBEdit1, QStringLiteral("Ödön"));
        QTest::keyClick(d.DBEdit1, Qt::Key_Return); // Enter moves on
        EXPECT_EQ(QApplication::focusWidget(), d.DBCheckBox1);
        QTest::mouseClick(d.DBCheckBox2, Qt::LeftButton);
        gepel(d.DBEdit3, QStringLiteral("Kovács Ödön"));
        gepel(d.DBEdit2, QStringLiteral("Őrző7"));
        gepel(d.Edit1, QStringLiteral("Őrző7"));
        QTest::mouseClick(d.btnOK, Qt::LeftButton);
        nyitva = d.isVisible();
    });
    // Insert opens the editor on a new row through the window's shortcut.
    QTest::keyClick(w->DBGrid1, Qt::Key_Insert);
    EXPECT_FALSE(nyitva);
    EXPECT_TRUE(dialogs.shown.empty()) << dialogs.texts().join(" | ").toStdString();
    EXPECT_EQ(mezo("Ödön", "felhasznalo_nev").toString(), "Kovács Ödön");
    EXPECT_EQ(mezo("Ödön", "rendszergazda").toString(), "N");
    EXPECT_EQ(mezo("Ödön", "torzsszerkeszt").toString(), "I");
    // The password is stored as a hash that matches the typed one.
    const QString tarolt = mezo("Ödön").toString();
    EXPECT_TRUE(data::JelszoHashE(tarolt)) << tarolt.toStdString();
    EXPECT_TRUE(data::JelszoEgyezik(tarolt, QStringLiteral("Őrző7")));
}

TEST_F(FelhasznaloLista, EditorPasswordFieldsStartEmptyAndDecideThePassword) {
    struct Eset {
        const char* nev;
        const char* p1;
        const char* p2;
        const char* uzenet;   // nullptr: saved and closed
        const char* ervenyes; // the password that logs in afterwards
    };
    // The rounds run in order on the same user, so each refusal keeps the previous round's
    // password, Masik. DBEdit2 stops at ten characters, so "abcdefghijkl" arrives as "abcdefghij"
    // and matches the confirmation.
    const Eset esetek[] = {
        {"both empty keep the stored one", "", "", nullptr, "Titok"},
        {"both typed alike replace it", "Masik", "Masik", nullptr, "Masik"},
        {"typed in another case", "Harmadik", "harmadik", "Hibás jelszó megadás", "Masik"},
        {"only the confirmation typed", "", "Masik", "Hibás jelszó megadás", "Masik"},
        {"only the first typed", "Negyedik", "", "Hibás jelszó megadás", "Masik"},
        {"the first field takes ten characters", "abcdefghijkl", "abcdefghij", nullptr, "abcdefghij"},
    };
    // Stored hashed, so every check below compares against a hash.
    felhasznalo(QStringLiteral("Anna"), QStringLiteral("Kiss Anna"),
                data::JelszoHash(QStringLiteral("Titok")));
    auto w = lista();
    for (const Eset& e : esetek) {
        SCOPED_TRACE(e.nev);
        dialogs.shown.clear();
        const QString elotte = mezo("Anna").toString();
        bool ures = false;
        bool nyitva = false;
        ASSERT_TRUE(w->Table1()->locate(QStringLiteral("felhasznalo"), QStringLiteral("Anna")));
        szerkesztoben([&](Tfrm_FelhasznaloSzerkeszt& d) {
            // The editor never shows the stored password: both fields start empty while the code
            // is filled in.
            ures = d.DBEdit2->text().isEmpty() && d.Edit1->text().isEmpty() && d.DBEdit1->text() == "Anna";
            gepel(d.DBEdit2, QString::fromUtf8(e.p1));
            gepel(d.Edit1, QString::fromUtf8(e.p2));
            QTest::mouseClick(d.btnOK, Qt::LeftButton);
            nyitva = d.isVisible();
        });
        // A closed modal dialog does not give the activation back here.
        w->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
        QTest::keyClick(w->DBGrid1, Qt::Key_F2);
        EXPECT_TRUE(ures);
        EXPECT_EQ(nyitva, e.uzenet != nullptr);
        EXPECT_EQ(dialogs.texts(), e.uzenet ? QStringList{QString::fromUtf8(e.uzenet)} : QStringList());
        const QString utana = mezo("Anna").toString();
        // A refusal or an empty first field leaves the stored value exactly as it was.
        if (e.uzenet || QByteArray(e.p1).isEmpty()) {
            EXPECT_EQ(utana, elotte);
        }
        EXPECT_TRUE(data::JelszoHashE(utana));
        EXPECT_TRUE(data::JelszoEgyezik(utana, QString::fromUtf8(e.ervenyes)));
        // Each save or cancel returns the table to Browse.
        EXPECT_EQ(w->Table1()->state(), data::Table::State::Browse);
    }
}

TEST_F(FelhasznaloLista, UnchangedEditorSaveStoresAnOldPlainPasswordHashed) {
    auto w = lista();
    bool nyitva = true;
    // Both password fields are left empty, which keeps the stored password.
    jelszoMezok(*w, QStringLiteral("rendszergazda"), QString(), QString(), &nyitva);
    EXPECT_FALSE(nyitva);
    EXPECT_TRUE(dialogs.shown.empty()) << dialogs.texts().join(" | ").toStdString();
    const QString tarolt = mezo("rendszergazda").toString();
    // The kept password is now stored hashed and still matches kelvoru.
    EXPECT_TRUE(data::JelszoHashE(tarolt)) << tarolt.toStdString();
    EXPECT_TRUE(data::JelszoEgyezik(tarolt, QStringLiteral("kelvoru")));
}

// Another program gives the user a new password and name while the editor is open with only the
// name changed: the save is refused, and the second OK keeps that program's password.
TEST_F(FelhasznaloLista, ASecondOkAfterAConflictKeepsThePasswordAnotherProgramSet) {
    auto w = lista();
    ASSERT_TRUE(w->Table1()->locate(QStringLiteral("felhasznalo"), QStringLiteral("rendszergazda")));
    // A second connection to the same folder plays the other program.
    data::Database masik;
    masik.open(tdb.folder());
    bool nyitva = false;
    szerkesztoben([&](Tfrm_FelhasznaloSzerkeszt& d) {
        // Selecting first makes the typed name replace the old one.
        d.DBEdit3->selectAll();
        gepel(d.DBEdit3, QStringLiteral("Főnök"));
        {
            data::Table t(masik, QStringLiteral("felhasznalo.DB"));
            t.open();
            ASSERT_TRUE(t.locate(QStringLiteral("felhasznalo"), QStringLiteral("rendszergazda")));
            t.edit();
            t.setValue(QStringLiteral("felhasznalo_nev"), QStringLiteral("Másik"));
            t.setValue(QStringLiteral("jelszo"), data::JelszoHash(QStringLiteral("ujjelszo")));
            t.post();
        }
        // After the refused first OK, the editor stays open and keeps the typed name for the
        // second OK.
        QTest::mouseClick(d.btnOK, Qt::LeftButton);
        EXPECT_TRUE(d.isVisible());
        // Both password fields stay empty throughout, so the editor writes no password of its own.
        QTest::mouseClick(d.btnOK, Qt::LeftButton);
        nyitva = d.isVisible();
    });
    QTest::keyClick(w->DBGrid1, Qt::Key_F2);
    EXPECT_FALSE(nyitva);
    EXPECT_EQ(mezo(QStringLiteral("rendszergazda"), QStringLiteral("felhasznalo_nev")).toString(), "Főnök");
    EXPECT_TRUE(
        data::JelszoEgyezik(mezo(QStringLiteral("rendszergazda")).toString(), QStringLiteral("ujjelszo")));
}

TEST_F(FelhasznaloLista, RowsWithoutAPasswordOrWithATakenCodeAreRefused) {
    // A user stored with a NULL password.
    felhasznalo(QStringLiteral("jelszotlan"), QStringLiteral("Nincs jelszava"), QVariant());
    auto w = lista();
    struct Eset {
        const char* nev;
        const char* kod; // nullptr: edit the user "jelszotlan"
        const char* jelszo;
    };
    // Every case is refused with kHianyos.
    const Eset esetek[] = {
        {"new user without password", "Uj", ""},
        {"existing user without password", nullptr, ""},
        {"code already taken", "rendszergazda", "Jelszo1"},
        {"no code", "", "Jelszo1"},
    };
    for (const Eset& e : esetek) {
        SCOPED_TRACE(e.nev);
        dialogs.shown.clear();
        const QStringList elotte = kodok();
        bool nyitva = false;
        bool allapotMaradt = false;
        szerkesztoben([&](Tfrm_FelhasznaloSzerkeszt& d) {
            if (e.kod) gepel(d.DBEdit1, QString::fromUtf8(e.kod));
            gepel(d.DBEdit2, QString::fromUtf8(e.jelszo));
            gepel(d.Edit1, QString::fromUtf8(e.jelszo));
            QTest::mouseClick(d.btnOK, Qt::LeftButton);
            nyitva = d.isVisible();
            // The table is still out of Browse while the editor waits.
            allapotMaradt = w->Table1()->state() != data::Table::State::Browse;
            // The typed values wait for a correction.
            if (e.kod) {
                EXPECT_EQ(d.DBEdit1->text(), QString::fromUtf8(e.kod));
            }
        });
        // A set code means a new row; otherwise the passwordless user is edited.
        if (e.kod) {
            w->aUj->trigger();
        } else {
            ASSERT_TRUE(w->Table1()->locate(QStringLiteral("felhasznalo"), QStringLiteral("jelszotlan")));
            w->aSzerkeszt->trigger();
        }
        EXPECT_TRUE(nyitva);
        EXPECT_TRUE(allapotMaradt);
        EXPECT_EQ(dialogs.texts(), QStringList{kHianyos});
        EXPECT_EQ(kodok(), elotte);
        EXPECT_TRUE(data::JelszoEgyezik(mezo("rendszergazda"), QStringLiteral("kelvoru")));
        // After the rejection, the table is back in Browse and no row was added.
        EXPECT_EQ(w->Table1()->state(), data::Table::State::Browse);
    }
}

TEST_F(FelhasznaloLista, CodesDifferingOnlyInCaseAreDifferentUsers) {
    auto w = lista();
    szerkesztoben([&](Tfrm_FelhasznaloSzerkeszt& d) {
        // The upper-case form of an existing code.
        gepel(d.DBEdit1, QStringLiteral("RENDSZERGAZDA"));
        gepel(d.DBEdit2, QStringLiteral("Mas1"));
        gepel(d.Edit1, QStringLiteral("Mas1"));
        QTest::mouseClick(d.btnOK, Qt::LeftButton);
    });
    w->aUj->trigger();
    EXPECT_TRUE(dialogs.shown.empty()) << dialogs.texts().join(" | ").toStdString();
    // It is accepted as a separate user and sorts first in binary order, and the original user
    // keeps its password.
    EXPECT_EQ(kodok(), (QStringList{"RENDSZERGAZDA", "rendszergazda"}));
    EXPECT_TRUE(data::JelszoEgyezik(mezo("rendszergazda"), QStringLiteral("kelvoru")));
}

TEST_F(FelhasznaloLista, CancelledEditorAndDeleteQuestion) {
    felhasznalo(QStringLiteral("Anna"), QStringLiteral("Kiss Anna"), QStringLiteral("Titok"));
    auto w = lista();
    // Mégsem throws away what was typed, a new row included.
    szerkesztoben([](Tfrm_FelhasznaloSzerkeszt& d) {
        gepel(d.DBEdit3, QStringLiteral("Más Név"));
        QTest::mouseClick(d.btnCancel, Qt::LeftButton);
    });
    w->aSzerkeszt->trigger();
    szerkesztoben([](Tfrm_FelhasznaloSzerkeszt& d) {
        gepel(d.DBEdit1, QStringLiteral("Uj"));
        QTest::keyClick(d.DBEdit1, Qt::Key_Escape);
    });
    w->aUj->trigger();
    EXPECT_EQ(mezo("Anna", "felhasznalo_nev").toString(), "Kiss Anna");
    EXPECT_EQ(kodok(), (QStringList{"Anna", "rendszergazda"}));

    // Delete asks first; No keeps the row; the logged-in or last administrator is no exception.
    ASSERT_TRUE(w->Table1()->locate(QStringLiteral("felhasznalo"), QStringLiteral("rendszergazda")));
    // No to the first delete question, Yes to the second.
    dialogs.answers = {false, true};
    w->aTorol->trigger();
    EXPECT_EQ(kodok(), (QStringList{"Anna", "rendszergazda"}));
    w->aTorol->trigger();
    EXPECT_EQ(kodok(), QStringList{"Anna"});
    ASSERT_EQ(dialogs.shown.size(), 2u);
    EXPECT_EQ(dialogs.shown[0].title, "Megerősítés");
    EXPECT_EQ(dialogs.shown[0].text, "Valóban töröljem a sort?");
    // The grid's model follows the deletion.
    EXPECT_EQ(w->DBGrid1->model()->rowCount(), 1);
}

} // namespace
