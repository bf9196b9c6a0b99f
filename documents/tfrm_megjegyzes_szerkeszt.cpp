/*
 * Edits one note row of a data::Table: a date control, a short description and the note text.
 * Szerkeszt is the entry point. It puts the row into insert or edit state, fills defaults for a
 * new row, copies the date into Date1 by hand, and runs the dialog; OK writes Date1 back and
 * posts. The clipboard and undo actions work on whichever text field has focus, found through
 * fokuszMezon. The date-stamp action inserts the user's name and the current time into the memo.
 * MemoFixBetu gives the memo a fixed-pitch family and is also used by the notes list.
 */
#include "tfrm_megjegyzes_szerkeszt.h"

#include "data/table.h"
#include "ui/ablak.h"
#include "ui/beall.h"
#include "ui/ikonok.h"
#include "ui/kotes.h"
#include "ui/parancs.h"
#include "ui/szoveg.h"

#include <QAction>
#include <QDateEdit>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextCursor>
#include <QToolBar>
#include <QVBoxLayout>

namespace {

// The date column. Unlike the other two fields it has no binding, so Szerkeszt and aElfogadExecute
// copy it by hand.
const QString kDatum = QStringLiteral("datum");

// The text field a clipboard command acts on: the focused edit, memo or date's own edit.
template <typename F> void fokuszMezon(QWidget* fokusz, F muvelet) {
    if (auto* memo = qobject_cast<QPlainTextEdit*>(fokusz)) {
        muvelet(memo);
        return;
    }
    auto* edit = qobject_cast<QLineEdit*>(fokusz);
    if (!edit && qobject_cast<QAbstractSpinBox*>(fokusz)) edit = fokusz->findChild<QLineEdit*>();
    if (edit) muvelet(edit);
}

} // namespace

void MemoFixBetu(QWidget* memo) {
    QFont rendszer = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    // A platform without a fixed-pitch font of its own gets the font configuration's alias.
    // (Measured: some monospaced fonts do not carry the fixed-pitch flag.)
    const QFontMetrics m(rendszer);
    // In a fixed-pitch font every glyph has the same advance. Different widths for 'i' and 'W'
    // therefore mean the system font is not really fixed-pitch.
    if (m.horizontalAdvance(QLatin1Char('i')) != m.horizontalAdvance(QLatin1Char('W')))
        rendszer.setFamilies({QStringLiteral("monospace")});
    // Only the family is set, so the memo still follows the window's font size.
    QFont fix;
    // A default-constructed QFont is used, so the point size stays unresolved and is taken from
    // the widget's inherited font.
    fix.setFamilies(rendszer.families());
    fix.setStyleHint(QFont::TypeWriter);
    fix.setFixedPitch(true);
    memo->setFont(fix);
}

// The table reference must outlive the dialog. ora_ is called for each stamp and whenever a
// default date is needed.
Tfrm_Megjegyzes_Szerkeszt::Tfrm_Megjegyzes_Szerkeszt(data::Table& table, QWidget* parent, JegyzetOra ora)
    : QDialog(parent), table_(table), ora_(ora) {
    setObjectName(QStringLiteral("frm_Megjegyzes_Szerkeszt"));
    setWindowTitle(QStringLiteral("Megjegyzés szerkesztése"));

    // This action has no keyboard shortcut, only its toolbar button.
    aDatumBeszur =
        parancs(QStringLiteral("aDatumBeszur"), QStringLiteral("Dátum beszúrása szövegbe"), QKeySequence(),
                QStringLiteral("appointment-new"), &Tfrm_Megjegyzes_Szerkeszt::aDatumBeszurExecute);
    EditCut1 =
        parancs(QStringLiteral("EditCut1"), QStringLiteral("Kivágás"), QKeySequence(Qt::CTRL | Qt::Key_X),
                QStringLiteral("edit-cut"), &Tfrm_Megjegyzes_Szerkeszt::EditCut1Execute);
    EditCopy1 =
        parancs(QStringLiteral("EditCopy1"), QStringLiteral("Másolás"), QKeySequence(Qt::CTRL | Qt::Key_C),
                QStringLiteral("edit-copy"), &Tfrm_Megjegyzes_Szerkeszt::EditCopy1Execute);
    EditPaste1 = parancs(QStringLiteral("EditPaste1"), QStringLiteral("Beillesztés"),
                         QKeySequence(Qt::CTRL | Qt::Key_V), QStringLiteral("edit-paste"),
                         &Tfrm_Megjegyzes_Szerkeszt::EditPaste1Execute);
    EditSelectAll1 = parancs(QStringLiteral("EditSelectAll1"), QStringLiteral("Összes kijelölése"),
                             QKeySequence(Qt::CTRL | Qt::Key_A), QStringLiteral("edit-select-all"),
                             &Tfrm_Megjegyzes_Szerkeszt::EditSelectAll1Execute);
    EditUndo1 = parancs(QStringLiteral("EditUndo1"), QStringLiteral("Visszavonás"),
                        QKeySequence(Qt::CTRL | Qt::Key_Z), QStringLiteral("edit-undo"),
                        &Tfrm_Megjegyzes_Szerkeszt::EditUndo1Execute);
    aElfogad = parancs(QStringLiteral("aElfogad"), QStringLiteral("Elfogad"),
                       QKeySequence(Qt::CTRL | Qt::Key_Return), QStringLiteral("dialog-ok-apply"),
                       &Tfrm_Megjegyzes_Szerkeszt::aElfogadExecute);
    // Replaces the single shortcut passed to parancs with two, so Ctrl with either the main Return
    // key or the keypad Enter accepts.
    aElfogad->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_Return), QKeySequence(Qt::CTRL | Qt::Key_Enter)});
    // Escape runs aMegsemExecute, which only rejects.
    aMegsem = parancs(QStringLiteral("aMegsem"), QStringLiteral("Mégsem"), QKeySequence(Qt::Key_Escape),
                      QStringLiteral("dialog-cancel"), &Tfrm_Megjegyzes_Szerkeszt::aMegsemExecute);

    ToolBar1 = new QToolBar(this);
    ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    ToolBar1->setToolButtonStyle(Qt::ToolButtonIconOnly);
    ToolBar1->setMovable(false);
    ToolBar1->setFloatable(false);
    ToolBar1->addAction(aDatumBeszur);
    ToolBar1->addSeparator();
    ToolBar1->addAction(EditCut1);
    ToolBar1->addAction(EditCopy1);
    ToolBar1->addAction(EditPaste1);
    ToolBar1->addSeparator();
    ToolBar1->addAction(aElfogad);
    ToolBar1->addAction(aMegsem);

    Date1 = ui::DatumMezo(this, QStringLiteral("Date1"));
    DBEdit1 = new QLineEdit(this);
    DBEdit1->setObjectName(QStringLiteral("DBEdit1"));
    DBEdit1->setMinimumWidth(360);
    DBMemo1 = new QPlainTextEdit(this);
    DBMemo1->setObjectName(QStringLiteral("DBMemo1"));
    DBMemo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    DBMemo1->setTabChangesFocus(true);
    // The memo's fixed size, together with the layout's SetFixedSize constraint, fixes the whole
    // dialog's size.
    DBMemo1->setFixedSize(520, 260);
    MemoFixBetu(DBMemo1);

    // Only the short description and the note text are bound. Date1 is kept in step with the row
    // by hand.
    ui::SzovegKotes(DBEdit1, &table_, QStringLiteral("rovid"));
    ui::MemoKotes(DBMemo1, &table_, QStringLiteral("megjegyzes"));
    // The casts give the initializer list a single element type, QWidget*.
    for (QWidget* mezo :
         {static_cast<QWidget*>(Date1), static_cast<QWidget*>(DBEdit1), static_cast<QWidget*>(DBMemo1)})
        ui::BeviteliSzinez(mezo);

    auto* cimkeDatum = new QLabel(QStringLiteral("dátum"), this);
    cimkeDatum->setBuddy(Date1);
    auto* cimkeRovid = new QLabel(QStringLiteral("rövid"), this);
    cimkeRovid->setBuddy(DBEdit1);
    auto* cimkeMemo = new QLabel(QStringLiteral("megjegyzés"), this);
    cimkeMemo->setBuddy(DBMemo1);

    auto* mezok = new QGridLayout;
    mezok->addWidget(cimkeDatum, 0, 0);
    mezok->addWidget(Date1, 0, 1, Qt::AlignLeft);
    mezok->addWidget(cimkeRovid, 1, 0);
    mezok->addWidget(DBEdit1, 1, 1);
    mezok->addWidget(cimkeMemo, 2, 0, 1, 2);
    mezok->addWidget(DBMemo1, 3, 0, 1, 2);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 0, 4, 4);
    layout->addWidget(ToolBar1);
    layout->addLayout(mezok);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // Tab moves from date, to short description, to note. Tab inside the memo moves focus rather
    // than typing a tab.
    setTabOrder(Date1, DBEdit1);
    setTabOrder(DBEdit1, DBMemo1);

    ui::EnterLep(this, true);
    ui::AblakKonvencio(this, Date1);
}

QAction* Tfrm_Megjegyzes_Szerkeszt::parancs(const QString& nev, const QString& felirat,
                                            const QKeySequence& gyors, const QString& ikon,
                                            void (Tfrm_Megjegyzes_Szerkeszt::*vegrehajt)()) {
    std::function<void()> run;
    if (vegrehajt) run = [this, vegrehajt] { (this->*vegrehajt)(); };
    return ui::UjParancs(this, nev, felirat, felirat, gyors, ikon, run);
}

bool Tfrm_Megjegyzes_Szerkeszt::Szerkeszt(QWidget* parent, data::Table& table, bool uj, int doksi,
                                          JegyzetOra ora) {
    // The dialog is built before the row changes state, so a failure while building it leaves the
    // table untouched.
    Tfrm_Megjegyzes_Szerkeszt dlg(table, parent, ora);
    if (uj)
        table.insert();
    else
        table.edit();
    // Created after insert() or edit() has run. Its most() call comes once exec() returns,
    // whatever the result.
    data::SorVisszavon visszavon(table);
    if (uj) {
        table.setValue(QStringLiteral("doksi"), QVariant(static_cast<qint64>(doksi)));
        // A new note gets its document key and today's date from the clock. The user can change
        // the date in Date1 before saving.
        table.setValue(kDatum, ora().date());
    }
    // The date control is copied by hand; a note without a date starts from today.
    const QDate datum = table.value(kDatum).toDate();
    dlg.Date1->setDate(datum.isValid() ? datum : ora().date());
    // True only when aElfogadExecute reached accept(), which happens only after post() returned.
    const bool mentve = dlg.exec() == QDialog::Accepted;
    visszavon.most();
    // A refused change may come from another program's edit: show the stored note again.
    if (!mentve && !uj) table.refresh();
    return mentve;
}

// Produces "-- ", the user name, a space, the time as year.month.day hour:minute, then " --".
QString Tfrm_Megjegyzes_Szerkeszt::DatumBelyeg() const {
    return QStringLiteral("-- ") + Beall.FelhasznaloNev + QLatin1Char(' ') +
           ora_().toString(QStringLiteral("yyyy.MM.dd hh:mm")) + QStringLiteral(" --");
}

void Tfrm_Megjegyzes_Szerkeszt::aDatumBeszurExecute() {
    const QString belyeg = DatumBelyeg();
    QTextCursor c = DBMemo1->textCursor();
    // selectionStart() is where the inserted text begins, because insertText replaces any
    // selection.
    const int kezdet = c.selectionStart();
    c.insertText(belyeg);
    // Selected, so a second stamp replaces the first.
    c.setPosition(kezdet);
    // For example, a cursor at position 10 with a stamp 30 characters long ends with characters 10
    // to 40 selected. The cast is needed because QString::size() returns qsizetype.
    c.setPosition(kezdet + static_cast<int>(belyeg.size()), QTextCursor::KeepAnchor);
    DBMemo1->setTextCursor(c);
}

void Tfrm_Megjegyzes_Szerkeszt::aElfogadExecute() {
    // Date1 has no binding, so its value is written into the row just before posting.
    table_.setValue(kDatum, Date1->date());
    // A refused save keeps the editor open with everything typed; the failure is shown. The date
    // shows what the row now holds: another program's, unless one was picked here.
    try {
        table_.post();
    } catch (...) {
        const QDate datum = table_.value(kDatum).toDate();
        if (datum.isValid()) Date1->setDate(datum);
        // Rethrowing skips accept(), so the editor stays open and the exception continues to the
        // caller.
        throw;
    }
    accept();
}

void Tfrm_Megjegyzes_Szerkeszt::aMegsemExecute() {
    // Nothing is discarded here. Szerkeszt handles the row after exec() returns Rejected.
    reject();
}

void Tfrm_Megjegyzes_Szerkeszt::EditCut1Execute() {
    // Each clipboard and undo command acts on the field that has focus, or does nothing when no
    // text field has it.
    fokuszMezon(focusWidget(), [](auto* mezo) { mezo->cut(); });
}

void Tfrm_Megjegyzes_Szerkeszt::EditCopy1Execute() {
    fokuszMezon(focusWidget(), [](auto* mezo) { mezo->copy(); });
}

void Tfrm_Megjegyzes_Szerkeszt::EditPaste1Execute() {
    fokuszMezon(focusWidget(), [](auto* mezo) { mezo->paste(); });
}

void Tfrm_Megjegyzes_Szerkeszt::EditSelectAll1Execute() {
    fokuszMezon(focusWidget(), [](auto* mezo) { mezo->selectAll(); });
}

void Tfrm_Megjegyzes_Szerkeszt::EditUndo1Execute() {
    fokuszMezon(focusWidget(), [](auto* mezo) { mezo->undo(); });
}
