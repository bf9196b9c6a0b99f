/*
 * Dialog listing database names for the user to pick one; AdatbazisValasztas fills it, centres it
 * on the primary screen and returns the chosen row or -1. Names and entries are parallel lists:
 * row i matches entries_[i], whose second ';'-separated field is the folder that the OK button
 * requires to exist before it accepts.
 */
#include "tfrm_adatbazisnyitbde.h"

#include "szoveg.h"
#include "uzenet.h"

#include <QDir>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

Tfrm_AdatbazisNyitBDE::Tfrm_AdatbazisNyitBDE(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frm_AdatbazisNyitBDE"));
    ListBox1 = new QListWidget(this);
    ListBox1->setObjectName(QStringLiteral("ListBox1"));
    QFont bold = ListBox1->font();
    bold.setBold(true);
    ListBox1->setFont(bold);

    Button1 = new QPushButton(QStringLiteral("OK"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setDefault(true);
    Button2 = new QPushButton(QStringLiteral("Mégsem"), this);
    Button2->setObjectName(QStringLiteral("Button2"));
    Button2->setAutoDefault(false);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Button1);
    buttons->addWidget(Button2);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(ListBox1);
    layout->addLayout(buttons);

    connect(Button1, &QPushButton::clicked, this, &Tfrm_AdatbazisNyitBDE::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &QDialog::reject);
    connect(ListBox1, &QListWidget::itemDoubleClicked, this, &Tfrm_AdatbazisNyitBDE::ListBox1DblClick);

    setFixedSize(360, 240);
}

// The first row starts current, so OK works without a click. Rows beyond the entries list have no
// folder, and OK refuses them.
void Tfrm_AdatbazisNyitBDE::setEntries(const QStringList& names, const QStringList& entries) {
    ListBox1->clear();
    ListBox1->addItems(names);
    entries_ = entries;
    if (ListBox1->count() > 0) ListBox1->setCurrentRow(0);
}

int Tfrm_AdatbazisNyitBDE::selectedIndex() const {
    return ListBox1->currentRow();
}

// Example: the entry "Name;folder" gives "folder" as field 2. An out-of-range row, an empty folder
// or a folder that does not exist keeps the dialog open and shows an error.
void Tfrm_AdatbazisNyitBDE::Button1Click() {
    const int i = selectedIndex();
    const QString folder =
        (i >= 0 && i < entries_.size()) ? ui::SzovegMezo(QStringLiteral(";"), entries_[i], 2) : QString();
    if (!folder.isEmpty() && QDir(folder).exists()) {
        accept();
        return;
    }
    ui::HibaUzenet(QStringLiteral("Nem létező adatbázis mappa"), this);
}

void Tfrm_AdatbazisNyitBDE::ListBox1DblClick() {
    // The folder is not tested here; start-up falls back to the default folder.
    if (selectedIndex() >= 0) accept();
}

int AdatbazisValasztas(const QString& nevek, const QStringList& bejegyzesek, const QString& ablakcim) {
    Tfrm_AdatbazisNyitBDE dlg;
    dlg.setWindowTitle(ablakcim);
    QStringList names = nevek.split(QLatin1Char('\n'));
    // Splitting an empty string yields one empty name, so it is cleared to show an empty list
    // instead of one blank row.
    if (nevek.isEmpty()) names.clear();
    dlg.setEntries(names, bejegyzesek);
    if (auto* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        dlg.move(area.center() - QPoint(dlg.width() / 2, dlg.height() / 2));
    }
    // The dialog is still alive on the stack after exec returns, so the selected row can be read;
    // cancelling gives -1 whatever is selected.
    return dlg.exec() == QDialog::Accepted ? dlg.selectedIndex() : -1;
}
