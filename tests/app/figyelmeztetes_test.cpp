// Document warnings: the date dialog as the user sees it, and setting and clearing a warning
// on the current document of the list.
#include "app/figyelmeztetes.h"
#include "app/tfrm_datum.h"

#include "data/database.h"
#include "data/query.h"
#include "data/sample.h"
#include "data/table.h"
#include "support/testsupport.h"
#include "ui/ablak.h"
#include "ui/beall.h"
#include "ui/szoveg.h"

#include <QApplication>
#include <QDateEdit>
#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <optional>

using namespace testing_support;

namespace {

// A fixed "today", so no case depends on the day the tests run. Ma passes it to Figyelmeztet as
// its clock.
const QDate kMa{2026, 3, 10};
QDate Ma() {
    return kMa;
}

// Walks the focus chain the way Tab would, skipping widgets that cannot take tab focus or are
// disabled, hidden or have a focus proxy. Returns null when the walk comes back to `w`.
QWidget* nextTabStop(QWidget* w) {
    for (QWidget* n = w->nextInFocusChain(); n && n != w; n = n->nextInFocusChain())
        if ((n->focusPolicy() & Qt::TabFocus) && n->isEnabled() && n->isVisible() && !n->focusProxy())
            return n;
    return nullptr;
}

// Only active timers that are direct children of the application object are deleted.
void DropLeftoverTimers() {
    // A case that failed before its modal window opened leaves its polling helper behind.
    for (QTimer* t : qApp->findChildren<QTimer*>(QString(), Qt::FindDirectChildrenOnly))
        if (t->isActive()) delete t;
}

// What the user does in the date dialog.
using DatumLepes = std::function<void(QWidget*)>;

// Presses Return on the focused widget. In the date dialog OK has the focus, so this accepts the
// day shown.
void EnterAzonnal(QWidget* w) {
    QTest::keyClick(w->focusWidget() ? w->focusWidget() : w, Qt::Key_Return);
}
void Esc(QWidget* w) {
    QTest::keyClick(w->focusWidget() ? w->focusWidget() : w, Qt::Key_Escape);
}
void MegsemGomb(QWidget* w) {
    QTest::mouseClick(w->findChild<QPushButton*>("Button2"), Qt::LeftButton);
}
// Sets the first date field to `nap`, then clicks OK.
DatumLepes NapotValaszt(QDate nap) {
    return [nap](QWidget* w) {
        w->findChild<QDateEdit*>("eAlso")->setDate(nap);
        QTest::mouseClick(w->findChild<QPushButton*>("Button1"), Qt::LeftButton);
    };
}

class DatumDialog : public ::testing::Test {
protected:
    TempProgramFolders folders;
    void TearDown() override { DropLeftoverTimers(); }
};

TEST_F(DatumDialog, LooksAsDesignedAndOkHasTheFocus) {
    // A large font size is set to show that the dialog does not take it.
    Beall.Betumeret = 16; // the dialog keeps the font of its design
    Tfrm_Datum d(QDate(2026, 5, 17));
    const QFont designFont = d.font();
    d.show();
    QApplication::setActiveWindow(&d);
    QApplication::processEvents();

    EXPECT_EQ(d.objectName(), "frm_Datum");
    EXPECT_EQ(d.windowTitle(), "Dátum megadása");
    EXPECT_EQ(d.minimumSize(), d.maximumSize()) << "fixed size";
    EXPECT_EQ(d.font(), designFont);
    // No stored position: centred.
    const QPoint kozep = QGuiApplication::primaryScreen()->availableGeometry().center();
    // The window's centre may be up to 4 pixels, counted as a Manhattan length, from the work
    // area's centre.
    EXPECT_LE((d.frameGeometry().center() - kozep).manhattanLength(), 4) << "no stored position";
    EXPECT_EQ(d.eAlso->date(), QDate(2026, 5, 17));
    EXPECT_FALSE(d.eAlso->calendarPopup());
    EXPECT_EQ(d.eAlso->buttonSymbols(), QAbstractSpinBox::UpDownArrows);
    EXPECT_EQ(d.eAlso->displayFormat(), ui::DatumFormatum());
    EXPECT_EQ(d.Button1->text(), "OK");
    EXPECT_EQ(d.Button2->text(), "Mégsem");
    EXPECT_TRUE(d.Button1->isDefault());
    EXPECT_FALSE(d.Button2->isDefault());

    // Focus starts on OK. Tab then goes OK, Mégsem, the date field and back to OK.
    EXPECT_EQ(d.focusWidget(), d.Button1);
    EXPECT_EQ(nextTabStop(d.Button1), d.Button2);
    EXPECT_EQ(nextTabStop(d.Button2), d.eAlso);
    EXPECT_EQ(nextTabStop(d.eAlso), d.Button1);

    // No entry colouring on the picker.
    const QColor base = d.eAlso->palette().color(QPalette::Base);
    d.eAlso->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(d.eAlso->palette().color(QPalette::Base), base);
    EXPECT_NE(d.eAlso->palette().color(QPalette::Base), ui::BeviteliSzin);
    d.reject();
}

TEST_F(DatumDialog, PositionIsRestoredAndStoredOnEitherClose) {
    // The stored position is applied when the dialog is shown.
    ui::AblakHelyMent("frm_Datum", 123, 77);
    for (bool ok : {true, false}) {
        SCOPED_TRACE(ok ? "OK" : "Mégsem");
        Tfrm_Datum d(kMa);
        d.show();
        QApplication::processEvents();
        EXPECT_EQ(d.pos(), QPoint(123, 77));
        // The new position differs per pass (201 for OK, 200 for Mégsem), so each check proves a
        // fresh write.
        d.move(200 + ok, 60);
        ok ? d.accept() : d.reject();
        int left = 0, top = 0;
        ui::AblakHelyBetolt("frm_Datum", left, top);
        EXPECT_EQ(QPoint(left, top), QPoint(200 + ok, 60));
        // The starting position is stored again for the next pass.
        ui::AblakHelyMent("frm_Datum", 123, 77);
    }
}

TEST_F(DatumDialog, OkGivesThePickedDayCancelLeavesTheArgument) {
    const struct {
        const char* nev;
        DatumLepes lepes;
        bool vart;
        QDate vartNap;
    } esetek[] = {
        {"Enter at once", EnterAzonnal, true, kMa},
        {"another day with OK", NapotValaszt(QDate(2027, 1, 31)), true, QDate(2027, 1, 31)},
        {"Esc", Esc, false, kMa},
        {"Mégsem", MegsemGomb, false, kMa},
        {"Mégsem after changing the day",
         [](QWidget* w) {
             w->findChild<QDateEdit*>("eAlso")->setDate(QDate(2020, 1, 1));
             MegsemGomb(w);
         },
         false, kMa},
    };
    for (const auto& e : esetek) {
        SCOPED_TRACE(e.nev);
        QDate nap = kMa;
        // The step runs once the dialog opens modally. DatumBekeres blocks until the dialog is
        // closed.
        onNextModal(e.lepes);
        EXPECT_EQ(DatumBekeres(nap), e.vart);
        EXPECT_EQ(nap, e.vartNap);
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
        // No Tfrm_Datum may be left among the top-level widgets after any case.
        for (QWidget* w : QApplication::topLevelWidgets())
            EXPECT_EQ(qobject_cast<Tfrm_Datum*>(w), nullptr) << "the dialog is destroyed after each use";
    }
}

class Figyelmeztetes : public ::testing::Test {
protected:
    TempProgramFolders folders;
    ScriptedDialogs dialogs;
    TempDatabase tdb;
    std::unique_ptr<data::Table> doksi;

    void SetUp() override {
        data::fillSampleOffice(tdb.db(), 30, 7, QDate(2026, 3, 1));
        doksi = std::make_unique<data::Table>(tdb.db(), QStringLiteral("doksi.DB"));
        doksi->open();
    }
    void TearDown() override { DropLeftoverTimers(); }

    // Moves the list to a document with (or without) a warning day; returns its key.
    qint64 dokumentumra(bool figyelmeztetett) {
        // Takes the first row whose `dat_figy` null state matches. The case fails if there is
        // none.
        for (int i = 0; i < doksi->recordCount(); ++i)
            if (doksi->valueAt(i, "dat_figy").isNull() != figyelmeztetett) {
                doksi->moveTo(i);
                return doksi->value("doksi").toLongLong();
            }
        ADD_FAILURE() << "the sample has no document " << (figyelmeztetett ? "with" : "without")
                      << " a warning";
        return 0;
    }

    // The warning as stored, read through a cursor of its own.
    std::pair<QVariant, QVariant> tarolt(qint64 kulcs) {
        data::Table t(tdb.db(), QStringLiteral("doksi"));
        t.open();
        EXPECT_TRUE(t.locate("doksi", kulcs));
        return {t.value("dat_figy"), t.value("figy_szoveg")};
    }

    // Writes through its own cursor, then refreshes the list and moves it back to `kulcs`, so the
    // list shows the stored values.
    void beallit(qint64 kulcs, const QVariant& nap, const QVariant& szoveg) {
        data::Table t(tdb.db(), QStringLiteral("doksi"));
        t.open();
        ASSERT_TRUE(t.locate("doksi", kulcs));
        t.edit();
        t.setValue("dat_figy", nap);
        t.setValue("figy_szoveg", szoveg);
        t.post();
        doksi->refresh();
        ASSERT_TRUE(doksi->locate("doksi", kulcs));
    }
};

TEST_F(Figyelmeztetes, SettingStoresTheDayAndTheTextOnlyWhenBothAreConfirmed) {
    // 23 characters repeated 7 times gives 161, of which the first 100 are expected to be kept.
    const QString hosszu = QString("Árvíztűrő tükörfúrógép ").repeated(7); // 161 characters
    const struct {
        const char* nev;
        DatumLepes datum;
        bool bekeresKerdez;
        std::optional<QString> szoveg;
        QVariant vartNap;
        QVariant vartSzoveg;
    } esetek[] = {
        {"Enter at once gives today", EnterAzonnal, true, QString("Szerződés lejár"), kMa,
         QString("Szerződés lejár")},
        {"a picked day", NapotValaszt(QDate(2026, 12, 24)), true, QString("Karácsony"), QDate(2026, 12, 24),
         QString("Karácsony")},
        {"long text keeps its first 100 characters", EnterAzonnal, true, hosszu, kMa, hosszu.left(100)},
        {"exactly 100 characters stay whole", EnterAzonnal, true, hosszu.left(100), kMa, hosszu.left(100)},
        {"empty text is allowed", EnterAzonnal, true, QString(), kMa, QVariant()},
        {"date dialog Esc", Esc, false, std::nullopt, QVariant(), QVariant()},
        {"date dialog Mégsem", MegsemGomb, false, std::nullopt, QVariant(), QVariant()},
        {"text cancelled", EnterAzonnal, true, std::nullopt, QVariant(), QVariant()},
    };
    for (const auto& e : esetek) {
        SCOPED_TRACE(e.nev);
        // Every case starts from a document that has no warning.
        const qint64 kulcs = dokumentumra(false);
        dialogs.shown.clear();
        // One scripted answer to the text prompt; std::nullopt is the "text cancelled" answer.
        dialogs.inputs = {e.szoveg};
        QSignalSpy sorValtozott(doksi.get(), &data::Cursor::rowChanged);

        onNextModal(e.datum);
        Figyelmeztet(nullptr, *doksi, &Ma);

        EXPECT_EQ(doksi->state(), data::Table::State::Browse);
        EXPECT_EQ(doksi->value("doksi").toLongLong(), kulcs) << "the list stays on the document";
        const auto [nap, szoveg] = tarolt(kulcs);
        EXPECT_EQ(nap, e.vartNap);
        EXPECT_EQ(szoveg, e.vartSzoveg);
        EXPECT_EQ(doksi->value("dat_figy"), e.vartNap) << "the list shows the stored row";
        // Only a stored warning has to redraw the grid row.
        if (!e.vartNap.isNull()) {
            EXPECT_GE(sorValtozott.count(), 1) << "the grid row is redrawn";
        }
        // The text is asked for only after the date dialog has been confirmed.
        ASSERT_EQ(dialogs.shown.size(), e.bekeresKerdez ? 1u : 0u);
        if (e.bekeresKerdez) {
            EXPECT_EQ(dialogs.shown[0].kind, ui::UzenetFajta::Altalanos);
            EXPECT_EQ(dialogs.shown[0].title, "Figyelmeztetés");
            EXPECT_EQ(dialogs.shown[0].text, "Add meg a szöveget");
        }
        // Leave the document as it was for the next case.
        if (!e.vartNap.isNull()) beallit(kulcs, QVariant(), QVariant());
    }
}

TEST_F(Figyelmeztetes, TextWithoutADayCountsAsNoWarningAndIsReplaced) {
    const qint64 kulcs = dokumentumra(false);
    beallit(kulcs, QVariant(), QString("régi szöveg"));
    dialogs.inputs = {QString("új szöveg")};
    onNextModal(EnterAzonnal);
    Figyelmeztet(nullptr, *doksi, &Ma);
    // A text without a day is not offered for clearing; the new day and text simply replace it.
    EXPECT_TRUE(dialogs.texts(ui::UzenetFajta::Kerdes).isEmpty()) << "no clearing offered";
    EXPECT_EQ(tarolt(kulcs), std::make_pair(QVariant(kMa), QVariant(QString("új szöveg"))));
}

TEST_F(Figyelmeztetes, ClearingAsksAndEmptiesBothFieldsOnlyOnYes) {
    const struct {
        const char* nev;
        QVariant szoveg; // a warning with an empty text is still a warning
        bool igen;
    } esetek[] = {
        {"Yes clears", QString("Selejtezni"), true},
        {"No keeps", QString("Selejtezni"), false},
        {"Yes clears a warning with empty text", QVariant(), true},
        {"No keeps a warning with empty text", QVariant(), false},
    };
    for (const auto& e : esetek) {
        SCOPED_TRACE(e.nev);
        const qint64 kulcs = dokumentumra(false);
        // A past day is enough for the document to count as warned, whatever the text.
        beallit(kulcs, QDate(2025, 6, 30), e.szoveg);
        dialogs.shown.clear();
        dialogs.answers = {e.igen};

        Figyelmeztet(nullptr, *doksi, &Ma);

        // Only the question is shown: no date dialog and no text prompt.
        ASSERT_EQ(dialogs.shown.size(), 1u) << "no date dialog, no text asked";
        EXPECT_EQ(dialogs.shown[0].kind, ui::UzenetFajta::Kerdes);
        EXPECT_EQ(dialogs.shown[0].title, "Megerősítés");
        EXPECT_EQ(dialogs.shown[0].text, "Töröljem a figyelmeztetést?");
        EXPECT_EQ(doksi->state(), data::Table::State::Browse);
        const auto stored = tarolt(kulcs);
        if (e.igen) {
            EXPECT_EQ(stored, std::make_pair(QVariant(), QVariant()));
            EXPECT_TRUE(doksi->isNull("dat_figy"));
            EXPECT_TRUE(doksi->isNull("figy_szoveg"));
        } else {
            EXPECT_EQ(stored, std::make_pair(QVariant(QDate(2025, 6, 30)), e.szoveg));
        }
        // Both fields are emptied for the next case.
        beallit(kulcs, QVariant(), QVariant());
    }
}

TEST_F(Figyelmeztetes, SampleWarningIsOfferedForClearing) {
    const qint64 kulcs = dokumentumra(true);
    dialogs.answers = {true};
    Figyelmeztet(nullptr, *doksi, &Ma);
    EXPECT_EQ(dialogs.texts(ui::UzenetFajta::Kerdes), QStringList{"Töröljem a figyelmeztetést?"});
    EXPECT_EQ(tarolt(kulcs), std::make_pair(QVariant(), QVariant()));
}

TEST_F(Figyelmeztetes, EmptyListDoesNothing) {
    // No key equals -1, so the list has no rows.
    doksi->setFilter("doksi=-1");
    doksi->setFiltered(true);
    ASSERT_EQ(doksi->recordCount(), 0);
    Figyelmeztet(nullptr, *doksi, &Ma);
    EXPECT_TRUE(dialogs.shown.empty());
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_EQ(doksi->state(), data::Table::State::Browse);
}

// The row cannot be stored: the error reaches the command wrapper, nothing is stored and
// the list is not left in edit state.
TEST_F(Figyelmeztetes, FailedSaveStoresNothingAndLeavesBrowseState) {
    const struct {
        const char* nev;
        std::function<void(data::Database&, qint64)> masikProgram;
    } esetek[] = {
        {"document deleted by another program",
         [](data::Database& db, qint64 kulcs) {
             data::Table t(db, QStringLiteral("doksi"));
             t.open();
             ASSERT_TRUE(t.locate("doksi", kulcs));
             t.remove();
         }},
        {"update refused by the engine",
         [](data::Database& db, qint64) {
             data::Query q(db);
             q.setSql(
                 "CREATE TRIGGER zarolva BEFORE UPDATE ON doksi BEGIN SELECT RAISE(ABORT, 'zárolva'); END");
             q.execute();
         }},
    };
    for (const auto& e : esetek) {
        SCOPED_TRACE(e.nev);
        const qint64 kulcs = dokumentumra(false);
        {
            // A second connection acting as another program. Leaving the block closes it before
            // Figyelmeztet runs.
            data::Database masik;
            masik.open(tdb.folder());
            e.masikProgram(masik, kulcs);
        }
        dialogs.inputs = {QString("Figyelj")};
        onNextModal(EnterAzonnal);
        // The storing error comes out of Figyelmeztet as data::DbError.
        EXPECT_THROW(Figyelmeztet(nullptr, *doksi, &Ma), data::DbError);
        EXPECT_EQ(doksi->state(), data::Table::State::Browse);
        data::Table t(tdb.db(), QStringLiteral("doksi"));
        t.open();
        // In the deletion case the row is gone and there is nothing to check.
        if (t.locate("doksi", kulcs)) {
            EXPECT_TRUE(t.isNull("dat_figy"));
            EXPECT_TRUE(t.isNull("figy_szoveg"));
        }
        // Refreshed so the next case picks from the rows as they are now.
        doksi->refresh();
    }
}

} // namespace

namespace {

// The title bar shows the whole title: the small dialog is made wide enough for it.
TEST_F(DatumDialog, TheTitleFitsTheTitleBar) {
    Tfrm_Datum d(QDate(2026, 5, 17));
    d.show();
    QApplication::processEvents();
    QFont felkover = d.font();
    felkover.setBold(true);
    // The width has to be at least the bold title's advance plus 100 pixels.
    EXPECT_GE(d.width(), QFontMetrics(felkover).horizontalAdvance(d.windowTitle()) + 100);
    EXPECT_EQ(d.minimumSize(), d.maximumSize()) << "still fixed size";
    d.reject();
}

} // namespace
