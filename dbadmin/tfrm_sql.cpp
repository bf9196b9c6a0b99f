/*
 * A free SQL window: an editor for SQL text, a result grid, and commands to run, load, save and
 * export. F5 runs the selection or the whole text. Text starting with SELECT opens through
 * SqlEredmeny into the grid, and anything else is split into statements and executed one by one on
 * the shared Query. A script pumps events between statements, and fut_ and bezarKert_ let a close
 * request wait for the gap between two statements. The Export command is enabled only while the
 * result is open, and follows the result cursor's model resets.
 */
#include "tfrm_sql.h"

#include "data/dberror.h"
#include "data/query.h"
#include "sqleredmeny.h"
#include "sqlszkript.h"
#include "tfrm_hatarolt.h"
#include "ui/ablak.h"
#include "ui/beall.h"
#include "ui/lokalizacio.h"
#include "ui/menustyle.h"
#include "ui/parancs.h"
#include "ui/tablemodel.h"
#include "ui/uzenet.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QHeaderView>
#include <QMenu>
#include <QMenuBar>
#include <QProgressBar>
#include <QSaveFile>
#include <QStringDecoder>
#include <QTabWidget>
#include <QTableView>
#include <QToolBar>
#include <QVBoxLayout>

#include <Qsci/qscilexersql.h>
#include <Qsci/qsciscintilla.h>

namespace dbadmin {

namespace {

// Width in pixels given to every result column after a query.
constexpr int kOszlopSzelesseg = 64;

// .sql files are written as UTF-8; older ones in windows-1250 are read as well.
QString SqlSzoveg(const QByteArray& bytes) {
    // A stateless decoder judges the whole buffer at once, so hasError() reports any invalid UTF-8
    // in the file.
    QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    QString s = utf8.decode(bytes);
    if (!utf8.hasError()) return s;
    QStringDecoder cp1250("windows-1250", QStringConverter::Flag::Stateless);
    // If the windows-1250 codec is not available on the platform, Latin-1 is used, so the text
    // always loads.
    return cp1250.isValid() ? cp1250.decode(bytes) : QString::fromLatin1(bytes);
}

} // namespace

Tfrm_SQL::Tfrm_SQL(data::Database& db, QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frm_SQL"));
    setWindowTitle(QStringLiteral("SQL lekérdezés"));
    setSizeGripEnabled(true);

    // Created in the order the screen-text file lists them: pages first, then the commands.
    Pg1 = new QTabWidget(this);
    Pg1->setObjectName(QStringLiteral("Pg1"));
    tsSQL = new QWidget(Pg1);
    tsSQL->setObjectName(QStringLiteral("tsSQL"));
    tsEredmeny = new QWidget(Pg1);
    tsEredmeny->setObjectName(QStringLiteral("tsEredmeny"));
    Pg1->addTab(tsSQL, QStringLiteral("SQL"));
    Pg1->addTab(tsEredmeny, QStringLiteral("Eredmény"));

    // Each command is shared by the menu, the toolbar and a pop-up menu, so enabling or disabling
    // it acts on all three.
    aUj = ui::UjParancs(this, QStringLiteral("aUj"), QStringLiteral("Új SQL file"), QStringLiteral("Új SQL"),
                        QKeySequence(Qt::CTRL | Qt::Key_N), QStringLiteral("document-new"),
                        [this] { Memo1->clear(); });
    aMegnyit = ui::UjParancs(this, QStringLiteral("aMegnyit"), QStringLiteral("Megnyit"),
                             QStringLiteral("SQL megnyitása"), QKeySequence(Qt::CTRL | Qt::Key_O),
                             QStringLiteral("document-open"), [this] { Megnyit(); });
    aMent = ui::UjParancs(this, QStringLiteral("aMent"), QStringLiteral("Mentés"),
                          QStringLiteral("SQL mentése"), QKeySequence(Qt::CTRL | Qt::Key_S),
                          QStringLiteral("document-save"), [this] { Ment(); });
    aExport =
        ui::UjParancs(this, QStringLiteral("aExport"), QStringLiteral("Export"), QStringLiteral("Export"),
                      QKeySequence(Qt::CTRL | Qt::Key_E), QStringLiteral("x-office-spreadsheet"), [this] {
                          // Exports the open result; with no open result the command does nothing,
                          // besides being disabled.
                          if (eredmeny_->isOpen()) HataroltExport(this, *eredmeny_, QString());
                      });
    // Bezár has no handler of its own: it is wired to reject, which reaches done and its
    // running-script check.
    aBezar = ui::UjParancs(this, QStringLiteral("aBezar"), QStringLiteral("Bezár"), QStringLiteral("Bezár"),
                           QKeySequence(), QStringLiteral("application-exit"));
    connect(aBezar, &QAction::triggered, this, &QDialog::reject);
    aFuttat = ui::UjParancs(this, QStringLiteral("aFuttat"), QStringLiteral("Futtat"),
                            QStringLiteral("SQL lekérdezés"), QKeySequence(Qt::Key_F5),
                            QStringLiteral("media-playback-start"), [this] { Futtat(); });

    MainMenu1 = new QMenuBar(this);
    MainMenu1->setObjectName(QStringLiteral("MainMenu1"));
    QMenu* fajl = MainMenu1->addMenu(QStringLiteral("Fájl"));
    fajl->addActions({aUj, aMegnyit, aMent});
    fajl->addSeparator();
    fajl->addAction(aExport);
    fajl->addSeparator();
    fajl->addAction(aBezar);
    MainMenu1->addMenu(QStringLiteral("SQL"))->addAction(aFuttat);

    ToolBar1 = new QToolBar(this);
    ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    ToolBar1->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    ToolBar1->setMovable(false);
    ToolBar1->setFloatable(false);
    ToolBar1->addActions({aUj, aMegnyit, aMent});
    ToolBar1->addSeparator();
    ToolBar1->addAction(aExport);
    ToolBar1->addSeparator();
    ToolBar1->addAction(aFuttat);
    ToolBar1->addSeparator();
    ToolBar1->addAction(aBezar);
    ui::EszkoztarTeljes(ToolBar1);

    Memo1 = new QsciScintilla(tsSQL);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setUtf8(true);
    auto* lexer = new QsciLexerSQL(Memo1);
    const QFont fix = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    lexer->setDefaultFont(fix);
    lexer->setFont(fix);
    Memo1->setLexer(lexer);
    Memo1->setMarginType(0, QsciScintilla::NumberMargin);
    Memo1->setMarginLineNumbers(0, true);
    Memo1->setMarginsFont(fix);
    // The margin is sized for the text "0000".
    Memo1->setMarginWidth(0, QStringLiteral("0000")); // three digits and a little air
    Memo1->setCaretLineVisible(true);
    Memo1->setCaretLineBackgroundColor(ui::RendezesSzin);
    Memo1->setContextMenuPolicy(Qt::CustomContextMenu);
    auto* l1 = new QVBoxLayout(tsSQL);
    l1->setContentsMargins(0, 0, 0, 0);
    l1->addWidget(Memo1);

    query_ = new data::Query(db, this);
    query_->setObjectName(QStringLiteral("Query1"));
    // The result cursor runs on the same Query as the scripts, so each run closes and clears it
    // first.
    eredmeny_ = new SqlEredmeny(*query_, this);
    model_ = new ui::CursorModel(eredmeny_, this);
    DBGrid1 = new QTableView(tsEredmeny);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setModel(model_);
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->setTabKeyNavigation(false);
    DBGrid1->horizontalHeader()->setSectionsClickable(false);
    DBGrid1->horizontalHeader()->setHighlightSections(false);
    ui::KurzorNezetKapcsol(DBGrid1, eredmeny_);
    ui::SorJelzo(DBGrid1, eredmeny_);
    auto* l2 = new QVBoxLayout(tsEredmeny);
    l2->setContentsMargins(0, 0, 0, 0);
    l2->addWidget(DBGrid1);

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    PopupMenu1->addAction(aFuttat);
    PopupMenu1->addSeparator();
    PopupMenu1->addActions({aUj, aMegnyit, aMent});
    connect(Memo1, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& p) { PopupMenu1->popup(Memo1->mapToGlobal(p)); });
    PopupMenu2 = new QMenu(this);
    PopupMenu2->setObjectName(QStringLiteral("PopupMenu2"));
    PopupMenu2->addAction(aExport);
    ui::RacsHelyiMenu(DBGrid1, PopupMenu2);

    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setTextVisible(false);
    ProgressBar1->hide();

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->setMenuBar(MainMenu1);
    layout->addWidget(ToolBar1);
    layout->addWidget(Pg1, 1);
    layout->addWidget(ProgressBar1);

    // Keeps Export's enabled state in step with every open and close of the result.
    connect(eredmeny_, &data::Cursor::modelReset, this, &Tfrm_SQL::ExportAllapot);
    ExportAllapot();

    resize(640, 480);
    ui::SajatMenuRajz(this);
    ui::AblakKonvencio(this, Memo1, ui::Meretezes::Atmeretezheto);
}

// The grid drops the model before the query closes. Errors from close are swallowed because a
// destructor must not throw.
Tfrm_SQL::~Tfrm_SQL() {
    DBGrid1->setModel(nullptr);
    try {
        query_->close();
    } catch (...) {
    }
}

// The SQL subfolder of the data folder; it may not exist, and callers check it.
QString Tfrm_SQL::SqlMappa() {
    return UtvonalOsszefuz(AdatMappa, QStringLiteral("SQL"));
}

// The language texts are applied on the first show only, and focus goes to the editor.
void Tfrm_SQL::showEvent(QShowEvent* event) {
    if (!megjelent_) {
        megjelent_ = true;
        // A language file that cannot be read or a dump that cannot be written is reported.
        ui::Parancs(this, [this] { ui::SzovegekAlkalmaz(this, QCoreApplication::arguments()); });
        Memo1->setFocus();
    }
    QDialog::showEvent(event);
}

void Tfrm_SQL::ExportAllapot() {
    aExport->setEnabled(eredmeny_->isOpen());
}

void Tfrm_SQL::Futtat() {
    // The guard keeps a second run out while a script pumps events.
    if (fut_) return;
    query_->close();
    query_->setSql(QString());
    const QString sql = Memo1->hasSelectedText() ? Memo1->selectedText() : Memo1->text();
    // Only a leading SELECT opens a result: "  select * from t" fills the grid, while "WITH …" or
    // "UPDATE …" runs as a script.
    if (sql.trimmed().toUpper().startsWith(QLatin1String("SELECT")))
        Lekerdezes(sql);
    else
        Szkript(sql.trimmed());
}

void Tfrm_SQL::Lekerdezes(const QString& sql) {
    try {
        eredmeny_->nyit(sql);
    } catch (const data::DbError& e) {
        ui::HibaUzenet(QStringLiteral("SQL hiba:\r\n") + e.message(), this);
        return;
    }
    // Each column is captioned with its field name.
    QVector<ui::GridColumn> oszlopok;
    for (const QString& f : eredmeny_->fieldNames())
        oszlopok.push_back({f, f});
    model_->setColumns(oszlopok);
    Pg1->setCurrentWidget(tsEredmeny);
    for (int i = 0; i < oszlopok.size(); ++i)
        DBGrid1->setColumnWidth(i, kOszlopSzelesseg);
}

// The statements come from SqlUtasitasok and run one at a time, in order. The first failing
// statement reports its error and ends the run, so later ones never execute.
void Tfrm_SQL::Szkript(const QString& sql) {
    const QStringList utasitasok = SqlUtasitasok(sql);
    fut_ = true;
    aFuttat->setEnabled(false);
    // At least 1, so an empty script still gives the bar a range.
    ProgressBar1->setRange(0, std::max<int>(1, int(utasitasok.size())));
    ProgressBar1->setValue(0);
    ProgressBar1->show();
    // Whatever way the loop ends, the guard clears fut_ and enables Futtat again.
    struct Vege {
        Tfrm_SQL* w;
        ~Vege() {
            w->fut_ = false;
            w->aFuttat->setEnabled(true);
        }
    } vege{this};
    for (const QString& u : utasitasok) {
        // Waiting input between statements: closing the window stops the script here.
        QApplication::processEvents();
        if (bezarKert_) break;
        query_->setSql(u);
        try {
            query_->execute();
        } catch (const data::DbError& e) {
            ui::HibaUzenet(QStringLiteral("SQL hiba:\r\n") + e.message(), this);
            return;
        }
        ProgressBar1->setValue(ProgressBar1->value() + 1);
    }
    // fut_ is cleared before reject so that done no longer defers the close; done then closes the
    // query.
    if (bezarKert_) {
        fut_ = false;
        reject();
        return;
    }
    ui::InfoUzenet(QStringLiteral("SQL futtatás kész."), this);
    ProgressBar1->hide();
}

void Tfrm_SQL::Megnyit() {
    // The dialog opens in the SQL folder only when that folder exists.
    const QString mappa = QFileInfo(SqlMappa()).isDir() ? SqlMappa() : QString();
    const QString nev = ui::FajlNyitasDialog(this, QStringLiteral("SQL megnyitás"), mappa,
                                             QStringLiteral("SQL állományok (*.sql)"));
    if (nev.isEmpty()) return;
    QFile f(nev);
    if (!f.open(QIODevice::ReadOnly)) {
        ui::HibaUzenet(QStringLiteral("%1 nem olvasható: %2").arg(nev, f.errorString()), this);
        return;
    }
    Memo1->setText(SqlSzoveg(f.readAll()));
    // The opened name becomes the suggestion for the next save.
    fajlNev_ = nev;
}

void Tfrm_SQL::Ment() {
    QString javaslat = fajlNev_;
    // With no earlier name, the SQL folder plus a trailing separator makes the dialog open inside
    // it.
    if (javaslat.isEmpty() && QFileInfo(SqlMappa()).isDir()) javaslat = SqlMappa() + QDir::separator();
    QString nev = ui::FajlMentesDialog(this, QStringLiteral("SQL mentése"), javaslat,
                                       QStringLiteral("SQL file-ok (*.sql)"));
    if (nev.isEmpty()) return;
    // A name without extension gets ".sql": "lekerdezes" becomes "lekerdezes.sql".
    if (QFileInfo(nev).suffix().isEmpty()) nev += QStringLiteral(".sql");
    QSaveFile f(nev);
    // QSaveFile writes to a temporary file and replaces the target on commit. Where no temporary
    // file can be made beside the target, it writes straight into it.
    f.setDirectWriteFallback(true);
    const QByteArray bytes = Memo1->text().toUtf8();
    // A short write counts as a failure, and the old file is then left as it was. The text is
    // written as UTF-8, the encoding SqlSzoveg tries first.
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size() || !f.commit()) {
        ui::HibaUzenet(QStringLiteral("%1 nem írható: %2").arg(nev, f.errorString()), this);
        return;
    }
    fajlNev_ = nev;
}

void Tfrm_SQL::done(int result) {
    // Closing during a script stops it between two statements; the window goes then.
    if (fut_) {
        bezarKert_ = true;
        return;
    }
    // The query is closed on every real close, so no result stays open after the window.
    query_->close();
    QDialog::done(result);
}

void SzabadLekerdezes(QWidget* parent, data::Database& db) {
    // Users without administrator rights never see the window.
    if (!ui::JogEllenoriz(Beall.Rendszergazda, parent)) return;
    Tfrm_SQL w(db, parent);
    w.exec();
}

} // namespace dbadmin
