/*
 * Builds the about dialog entirely in code: a sunken panel holds the logo, the program name with
 * its version, the maker, a title line and selectable contact text, with a centred OK button
 * below. The layout's fixed size constraint makes the dialog exactly its layout's size, so it
 * cannot be resized. On the first show only, it applies the font size through
 * ui::BetumeretAlkalmaz, fits itself to the result, centres on its screen and focuses OK; later
 * shows keep its position.
 */
#include "tfrm_nevjegy.h"

#include "ablak.h"
#include "informacio.h"

#include <QApplication>
#include <QFile>
#include <QFrame>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace {

QPixmap logo() {
    // The program's logo is linked into the program; elsewhere the window icon stands in.
    const QString svg = QStringLiteral(":/velmora/logo.svg");
    const QIcon icon = QFile::exists(svg) ? QIcon(svg) : QApplication::windowIcon();
    // The pixmap is at most 72 by 72 pixels.
    return icon.pixmap(72, 72);
}

// Bold, horizontally centred heading label with the given object name, owned by parent.
QLabel* cimsor(const QString& szoveg, QWidget* parent, const char* nev) {
    auto* l = new QLabel(szoveg, parent);
    l->setObjectName(QString::fromLatin1(nev));
    QFont f = l->font();
    f.setBold(true);
    l->setFont(f);
    l->setAlignment(Qt::AlignHCenter);
    return l;
}

} // namespace

Tfrm_Nevjegy::Tfrm_Nevjegy(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frm_Nevjegy"));
    setWindowTitle(QStringLiteral("Névjegy"));

    auto* panel = new QFrame(this);
    panel->setObjectName(QStringLiteral("Panel1"));
    panel->setFrameShape(QFrame::Panel);
    panel->setFrameShadow(QFrame::Sunken);

    ProgramIcon = new QLabel(panel);
    ProgramIcon->setObjectName(QStringLiteral("ProgramIcon"));
    ProgramIcon->setPixmap(logo());

    ProductName = new QLabel(panel);
    ProductName->setObjectName(QStringLiteral("ProductName"));
    // The name and ui::kVerzio share one label on two lines.
    ProductName->setText(QStringLiteral("Velmora\n") + ui::kVerzio);
    ProductName->setAlignment(Qt::AlignRight | Qt::AlignTop);
    QFont nagy = ProductName->font();
    nagy.setBold(true);
    ProductName->setFont(nagy);

    Copyright = new QLabel(QStringLiteral("© Quorvel Szoftverfejlesztő Kft."), panel);
    Copyright->setObjectName(QStringLiteral("Copyright"));
    Copyright->setAlignment(Qt::AlignRight);

    Cim = cimsor(QStringLiteral("Velmora dokumentum nyilvántartó program"), panel, "Cim");
    Elerhetoseg = cimsor(QStringLiteral("Elérhetőség"), panel, "Elerhetoseg");
    // The contact text joins the fixed lines with ui::kLevelCim and is selectable by mouse, so it
    // can be copied.
    Kapcsolat = new QLabel(QStringLiteral("Quorvel Szoftverfejlesztő Kft.\n"
                                          "Honlap: www.quorvel.hu\n"
                                          "E-mail: ") +
                               ui::kLevelCim + QStringLiteral("\nTelefon: +36 1 555 0142"),
                           panel);
    Kapcsolat->setObjectName(QStringLiteral("Kapcsolat"));
    Kapcsolat->setAlignment(Qt::AlignHCenter);
    Kapcsolat->setTextInteractionFlags(Qt::TextSelectableByMouse);

    // The logo spans both rows of column 0; the name is at the top right and the maker at the
    // bottom right of column 1, which takes all spare width, so both texts sit at the right edge.
    auto* fej = new QGridLayout;
    fej->addWidget(ProgramIcon, 0, 0, 2, 1, Qt::AlignLeft | Qt::AlignTop);
    fej->addWidget(ProductName, 0, 1, Qt::AlignRight | Qt::AlignTop);
    fej->addWidget(Copyright, 1, 1, Qt::AlignRight | Qt::AlignBottom);
    fej->setColumnStretch(1, 1);
    auto* panelLayout = new QVBoxLayout(panel);
    panelLayout->addLayout(fej);
    panelLayout->addSpacing(10);
    panelLayout->addWidget(Cim);
    panelLayout->addSpacing(10);
    panelLayout->addWidget(Elerhetoseg);
    panelLayout->addWidget(Kapcsolat);

    OKButton = new QPushButton(QStringLiteral("OK"), this);
    OKButton->setObjectName(QStringLiteral("OKButton"));
    OKButton->setDefault(true);
    connect(OKButton, &QPushButton::clicked, this, &QDialog::accept);
    auto* gombok = new QHBoxLayout;
    gombok->addStretch();
    gombok->addWidget(OKButton);
    gombok->addStretch();

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(panel);
    layout->addLayout(gombok);
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

// The font must be applied before adjustSize, and the centring uses the size adjustSize gives;
// megjelent_ limits all this to the first show, so a reopened dialog stays where it was.
void Tfrm_Nevjegy::showEvent(QShowEvent* event) {
    if (!megjelent_) {
        megjelent_ = true;
        ui::BetumeretAlkalmaz(this);
        adjustSize();
        // Centred on the screen, not on the main window.
        if (QScreen* s = screen() ? screen() : QGuiApplication::primaryScreen()) {
            // Example: an available area 1920 by 1040 at the origin has its centre at (959, 519),
            // so a dialog 400 by 300 is moved to (759, 369).
            const QRect a = s->availableGeometry();
            move(a.center() - QPoint(width() / 2, height() / 2));
        }
        OKButton->setFocus();
    }
    QDialog::showEvent(event);
}
