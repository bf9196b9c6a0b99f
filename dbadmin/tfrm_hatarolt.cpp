/*
 * Exports the rows of a data cursor either to a delimited text file or to a spreadsheet file,
 * chosen by the target name. The window gathers the checked fields, delimiter, quote character and
 * flags into an ExportBeallitas. ExportIndit hands that to the text or the spreadsheet writer.
 * Both writers pump events through a progress callback, so the window stays responsive. Futas
 * disables every input while fut_ is set. Stop and close requests arrive through megallit_ and
 * bezarKert_, and Befejez acts on them and on "Export után megnyitás" once the file is written.
 */
#include "tfrm_hatarolt.h"

#include "data/cursor.h"
#include "exportalas.h"
#include "ui/ablak.h"
#include "ui/beall.h"
#include "ui/folders.h"
#include "ui/ikonok.h"
#include "ui/parancs.h"
#include "ui/uzenet.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace dbadmin {

namespace {

// Offered in the save dialog; the first entry, CSV, is its default.
const QString kSzuro =
    QStringLiteral("CSV állományok (*.csv);;Text állományok (*.txt);;Excel munkalap (*.xls);;"
                   "Excel munkafüzet (*.xlsx);;Minden állomány (*.*)");
// Indexed by the delimiter radio button's id: 0 is ';', 1 is tab, 2 is ',' and 3 is '|', the same
// order as the group's labels.
const QChar kHatarolok[] = {u';', u'\t', u',', u'|'};
// Indexed by the quote radio button's id; id 2, "Semmi", maps to the empty string.
const QString kJelolok[] = {QStringLiteral("\""), QStringLiteral("'"), QString()};

// Buttons get ids 0, 1, 2 … in list order, and that id indexes kHatarolok or kJelolok. `kezdo`
// must be a valid index of `elemek`, since its button is checked unconditionally.
QGroupBox* Csoport(QWidget* parent, const QString& nev, const QString& cim, const QStringList& elemek,
                   QButtonGroup*& gombok, int kezdo) {
    auto* g = new QGroupBox(cim, parent);
    g->setObjectName(nev);
    auto* l = new QVBoxLayout(g);
    gombok = new QButtonGroup(g);
    for (int i = 0; i < elemek.size(); ++i) {
        auto* r = new QRadioButton(elemek[i], g);
        gombok->addButton(r, i);
        l->addWidget(r);
    }
    gombok->button(kezdo)->setChecked(true);
    return g;
}

QCheckBox* Jelolo(QWidget* parent, const QString& nev, const QString& cim) {
    auto* c = new QCheckBox(cim, parent);
    c->setObjectName(nev);
    return c;
}

// Auto-default is turned off so Enter does not fire whichever button last had focus; Button1 turns
// it back on to be the default.
QPushButton* Gomb(QWidget* parent, const QString& nev, const QString& cim) {
    auto* b = new QPushButton(cim, parent);
    b->setObjectName(nev);
    b->setAutoDefault(false);
    return b;
}

// Characters the code page could not hold and texts the cell limit cut are said, never hidden.
QString Veszteseg(const ExportEredmeny& e) {
    // Each loss gets its own line, and the result is empty when nothing was lost, which callers
    // test before adding it to a message.
    QStringList s;
    if (e.csereltKarakterek > 0)
        s << QStringLiteral("%1 karakter nem írható a windows-1250 kódlapon, helyette „?” áll.")
                 .arg(e.csereltKarakterek);
    if (e.vagottSzovegek > 0)
        s << QStringLiteral("%1 szöveg hosszabb volt a cella határánál, és le lett vágva.")
                 .arg(e.vagottSzovegek);
    return s.join(QStringLiteral("\r\n"));
}

} // namespace

Tfrm_Hatarolt::Tfrm_Hatarolt(data::Cursor& adatok, const QString& fajlnev, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                          Qt::MSWindowsFixedSizeDialogHint),
      adatok_(adatok) {
    setObjectName(QStringLiteral("frm_Hatarolt"));
    setWindowTitle(QStringLiteral("Határolt szöveg export"));

    CheckListBox1 = new QListWidget(this);
    CheckListBox1->setObjectName(QStringLiteral("CheckListBox1"));
    // Every field of the cursor is listed and checked, so an untouched list exports all columns.
    for (const QString& mezo : adatok.fieldNames()) {
        auto* item = new QListWidgetItem(mezo, CheckListBox1);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Checked);
    }
    CheckListBox1->setMinimumSize(180, 320);
    Button4 = Gomb(this, QStringLiteral("Button4"), QStringLiteral("összes"));
    Button5 = Gomb(this, QStringLiteral("Button5"), QStringLiteral("egyik sem"));
    RadioGroup2 = Csoport(this, QStringLiteral("RadioGroup2"), QStringLiteral("Határoló karakter"),
                          {QStringLiteral("Pontosvessző (;)"), QStringLiteral("Tabulátor"),
                           QStringLiteral("Vessző (,)"), QStringLiteral("Cső (|)")},
                          hatarolok, 0);
    RadioGroup1 =
        Csoport(this, QStringLiteral("RadioGroup1"), QStringLiteral("Szövegjelölő"),
                {QStringLiteral("Idézőjel (\")"), QStringLiteral("Aposztróf (')"), QStringLiteral("Semmi")},
                jelolok, 2);
    CheckBox1 = Jelolo(this, QStringLiteral("CheckBox1"),
                       QStringLiteral("Többsoros mezőket is kiírja (egy sorba cső karakter választással)"));
    CheckBox2 = Jelolo(this, QStringLiteral("CheckBox2"),
                       QStringLiteral("Eredeti mezőneveket használja (nem a megjelenített neveket)"));
    CheckBox3 = Jelolo(this, QStringLiteral("CheckBox3"), QStringLiteral("Fejléc nem kell (az első sorban)"));
    CheckBox4 = Jelolo(this, QStringLiteral("CheckBox4"), QStringLiteral("Export után megnyitás"));
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    QString javaslat = fajlnev;
    // With no proposed name, the file goes to the documents folder, or to a bare File001.csv when
    // that folder is unknown.
    if (javaslat.isEmpty()) {
        const QString dok = ui::DokumentumMappa();
        javaslat = dok.isEmpty() ? QStringLiteral("File001.csv")
                                 : UtvonalOsszefuz(dok, QStringLiteral("File001.csv"));
    }
    Edit1->setText(javaslat);
    ui::BeviteliSzinez(Edit1);
    auto* cimke = new QLabel(QStringLiteral("Filenév"), this);
    cimke->setObjectName(QStringLiteral("Label1"));
    cimke->setBuddy(Edit1);
    SpeedButton1 = new QToolButton(this);
    SpeedButton1->setObjectName(QStringLiteral("SpeedButton1"));
    SpeedButton1->setIcon(ui::Ikon(QStringLiteral("document-open")));
    SpeedButton1->setFocusPolicy(Qt::NoFocus);
    Button1 = Gomb(this, QStringLiteral("Button1"), QStringLiteral("Export indítás"));
    Button1->setDefault(true);
    Button1->setAutoDefault(true);
    Button2 = Gomb(this, QStringLiteral("Button2"), QStringLiteral("Bezár"));
    Button3 = Gomb(this, QStringLiteral("Button3"), QStringLiteral("Megállít"));
    // Megállít is usable only while a text export runs.
    Button3->setEnabled(false);
    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setTextVisible(false);
    ProgressBar1->setValue(0);

    auto* bal = new QVBoxLayout;
    bal->addWidget(CheckListBox1, 1);
    auto* mind = new QHBoxLayout;
    mind->addWidget(Button4);
    mind->addWidget(Button5);
    bal->addLayout(mind);
    auto* jobb = new QVBoxLayout;
    auto* csoportok = new QHBoxLayout;
    csoportok->addWidget(RadioGroup2);
    csoportok->addWidget(RadioGroup1);
    jobb->addLayout(csoportok);
    for (QCheckBox* c : {CheckBox1, CheckBox2, CheckBox3, CheckBox4})
        jobb->addWidget(c);
    jobb->addSpacing(8);
    jobb->addWidget(cimke);
    auto* nev = new QHBoxLayout;
    nev->addWidget(Edit1, 1);
    nev->addWidget(SpeedButton1);
    jobb->addLayout(nev);
    jobb->addStretch(1);
    auto* gombok = new QHBoxLayout;
    gombok->addStretch(1);
    gombok->addWidget(Button1);
    gombok->addWidget(Button2);
    gombok->addWidget(Button3);
    jobb->addLayout(gombok);
    auto* fent = new QHBoxLayout;
    fent->addLayout(bal);
    fent->addLayout(jobb, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(fent, 1);
    layout->addWidget(ProgressBar1);
    // A fixed-size window: the layout sets the size and the user cannot resize it.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    QWidget* sorrend[] = {CheckListBox1, Button4,   Button5, RadioGroup2, RadioGroup1, CheckBox1, CheckBox2,
                          CheckBox3,     CheckBox4, Edit1,   Button1,     Button2,     Button3};
    // Chains the tab order through the array, each widget to the next; the progress bar is left
    // out.
    for (size_t i = 0; i + 1 < std::size(sorrend); ++i)
        setTabOrder(sorrend[i], sorrend[i + 1]);

    const auto mindet = [this](Qt::CheckState s) {
        for (int i = 0; i < CheckListBox1->count(); ++i)
            CheckListBox1->item(i)->setCheckState(s);
    };
    connect(Button4, &QPushButton::clicked, this, [mindet] { mindet(Qt::Checked); });
    connect(Button5, &QPushButton::clicked, this, [mindet] { mindet(Qt::Unchecked); });
    connect(SpeedButton1, &QToolButton::clicked, this, [this] { ui::Parancs(this, [this] { Tallozas(); }); });
    connect(Button1, &QPushButton::clicked, this, [this] { ui::Parancs(this, [this] { ExportIndit(); }); });
    connect(Button2, &QPushButton::clicked, this, &QDialog::reject);
    // Only sets the flag; the text export's callback reads it after its next progress step.
    connect(Button3, &QPushButton::clicked, this, [this] { megallit_ = true; });

    ui::AblakKonvencio(this, CheckListBox1);
}

// Fits the window to its title only once, on the first show, so a later show keeps the size it
// has.
void Tfrm_Hatarolt::showEvent(QShowEvent* event) {
    if (!megjelent_) {
        megjelent_ = true;
        ui::CimFerjenEl(this);
    }
    QDialog::showEvent(event);
}

// Fields come in list order, checked ones only. If no delimiter or quote button is checked,
// checkedId() is -1 and std::max turns it into 0, so ';' and '"' are used.
ExportBeallitas Tfrm_Hatarolt::Beallitas() const {
    ExportBeallitas b;
    for (int i = 0; i < CheckListBox1->count(); ++i)
        if (CheckListBox1->item(i)->checkState() == Qt::Checked) b.mezok << CheckListBox1->item(i)->text();
    b.hatarolo = kHatarolok[std::max(0, hatarolok->checkedId())];
    b.jelolo = kJelolok[std::max(0, jelolok->checkedId())];
    b.tobbsoros = CheckBox1->isChecked();
    b.eredetiNevek = CheckBox2->isChecked();
    b.fejlecNelkul = CheckBox3->isChecked();
    return b;
}

void Tfrm_Hatarolt::Tallozas() {
    QString nev = ui::FajlMentesDialog(this, QStringLiteral("Mentés másként"), Edit1->text(), kSzuro);
    if (nev.isEmpty()) return;
    // A name without extension gets ".csv": "adatok" becomes "adatok.csv", while "adatok.txt" is
    // kept.
    if (QFileInfo(nev).suffix().isEmpty()) nev += QStringLiteral(".csv");
    Edit1->setText(nev);
}

// Button2 and Button3 are left out, so Bezár and Megállít stay usable during a run.
void Tfrm_Hatarolt::Futas(bool fut) {
    fut_ = fut;
    for (QWidget* w :
         std::initializer_list<QWidget*>{CheckListBox1, Button4, Button5, RadioGroup1, RadioGroup2, CheckBox1,
                                         CheckBox2, CheckBox3, CheckBox4, Edit1, SpeedButton1, Button1})
        w->setEnabled(!fut);
}

// The fut_ check keeps a second start out while processEvents runs inside an export.
void Tfrm_Hatarolt::ExportIndit() {
    if (fut_) return;
    // An empty name opens the save dialog first; if that is cancelled the field stays empty and
    // nothing starts.
    if (Edit1->text().isEmpty()) {
        Tallozas();
        if (Edit1->text().isEmpty()) return;
    }
    const QString fajl = Edit1->text();
    // The extension decides the format: a name TablazatNev accepts goes to the spreadsheet writer,
    // any other to delimited text.
    if (TablazatNev(fajl))
        TablazatosExport(fajl);
    else
        SzovegesExport(fajl);
}

void Tfrm_Hatarolt::SzovegesExport(const QString& fajl) {
    // Clears a stop left over from an earlier run before the new one starts.
    megallit_ = false;
    Button3->setEnabled(true);
    Futas(true);
    const ExportBeallitas b = Beallitas();
    try {
        // At least 1, so an empty cursor still gives the bar a real range instead of its busy
        // look.
        ProgressBar1->setMaximum(std::max(1, adatok_.recordCount()));
        // processEvents lets clicks on Megállít and close requests be handled between steps. The
        // callback's answer turns false once megallit_ is set.
        const ExportEredmeny e = SzovegExport(adatok_, b, fajl, [this](qint64 kesz) {
            ProgressBar1->setValue(int(kesz));
            QApplication::processEvents();
            return !megallit_;
        });
        ProgressBar1->setValue(0);
        QString uzenet = fajl + QStringLiteral(" file kész.");
        const QString veszteseg = Veszteseg(e);
        if (!veszteseg.isEmpty()) uzenet += QStringLiteral("\r\n") + veszteseg;
        ui::InfoUzenet(uzenet, this);
    } catch (const data::DbError& e) {
        ProgressBar1->setValue(0);
        ui::HibaUzenet(QStringLiteral("Hiba: ") + e.message(), this);
    }
    Button3->setEnabled(false);
    Futas(false);
    Befejez(fajl);
}

// This export is not caught and offers no stop: its callback always answers true and Button3 stays
// disabled.
void Tfrm_Hatarolt::TablazatosExport(const QString& fajl) {
    Futas(true);
    // A failure goes on to the general error report; the window is usable again first.
    struct Vege {
        Tfrm_Hatarolt* w;
        ~Vege() {
            w->ProgressBar1->setValue(0);
            w->Futas(false);
        }
    } vege{this};
    ProgressBar1->setMaximum(std::max(1, adatok_.recordCount()));
    const ExportEredmeny e = TablazatExport(adatok_, Beallitas().mezok, fajl, [this](qint64 kesz) {
        ProgressBar1->setValue(int(kesz));
        QApplication::processEvents();
        return true;
    });
    ProgressBar1->setValue(0);
    const QString veszteseg = Veszteseg(e);
    // A message appears only when characters or texts were lost.
    if (!veszteseg.isEmpty()) ui::InfoUzenet(fajl + QStringLiteral("\r\n") + veszteseg, this);
    Futas(false);
    Befejez(fajl);
}

// With "Export után megnyitás" checked, the file is opened and the window accepts. Otherwise it
// closes only if a close was asked during the run, now that fut_ is false again.
void Tfrm_Hatarolt::Befejez(const QString& fajl) {
    if (CheckBox4->isChecked()) {
        // The desktop gets the full path: a bare name means the working folder, not the program's.
        ui::ShellNyit(QFileInfo(fajl).absoluteFilePath());
        accept();
        return;
    }
    if (bezarKert_) reject();
}

void Tfrm_Hatarolt::done(int result) {
    // Closing while an export runs stops it; the window closes once the file is written.
    if (fut_) {
        megallit_ = true;
        bezarKert_ = true;
        return;
    }
    QDialog::done(result);
}

// Modal; `adatok` must stay valid until the window closes.
void HataroltExport(QWidget* parent, data::Cursor& adatok, const QString& fajlnev) {
    Tfrm_Hatarolt w(adatok, fajlnev, parent);
    w.exec();
}

} // namespace dbadmin
