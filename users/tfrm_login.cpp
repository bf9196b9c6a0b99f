/*
 * Checks a login against the user table felhasznalo.DB. The table is opened only when first
 * needed, the row is found by the typed code, and the typed password is compared with the stored
 * value through data::JelszoEgyezik. A match copies the user's rights and name into the shared
 * TBeall and accepts. The same check guards a password change that writes a new hash. Button
 * handlers and the first table open run through vedett, which turns any exception into the text
 * kept in hiba_ and a queued Rejected close; the table is cancelled and closed on hide, on done
 * and in the destructor.
 */
#include "tfrm_login.h"

#include "data/jelszo.h"

#include "data/table.h"
#include "ui/ablak.h"
#include "ui/beall.h"
#include "ui/szoveg.h"
#include "ui/uzenet.h"

#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>
#include <exception>

namespace {

const QString kFelhasznalo = QStringLiteral("felhasznalo");
const QString kJelszo = QStringLiteral("jelszo");

// Buttons are neither default nor auto-default, so Enter does not press OK by itself.
QPushButton* gomb(const QString& nev, const QString& felirat, QWidget* parent) {
    auto* b = new QPushButton(felirat, parent);
    b->setObjectName(nev);
    b->setAutoDefault(false);
    b->setDefault(false);
    return b;
}

} // namespace

// The window has a title and a close button, with a hint for a fixed size.
Tfrm_Login::Tfrm_Login(data::Database& db, TBeall& beall, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                          Qt::MSWindowsFixedSizeDialogHint),
      db_(db), beall_(beall) {
    setObjectName(QStringLiteral("frm_Login"));
    setWindowTitle(QStringLiteral("Belépés azonosítás"));

    Label1 = new QLabel(QStringLiteral("Felhasználó"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    edtFelhasznalo = new QLineEdit(this);
    edtFelhasznalo->setObjectName(QStringLiteral("edtFelhasznalo"));
    edtFelhasznalo->setMinimumWidth(200);
    Label1->setBuddy(edtFelhasznalo);
    Label2 = new QLabel(QStringLiteral("Jelszó"), this);
    Label2->setObjectName(QStringLiteral("Label2"));
    edtJelszo = new QLineEdit(this);
    edtJelszo->setObjectName(QStringLiteral("edtJelszo"));
    edtJelszo->setEchoMode(QLineEdit::Password);
    Label2->setBuddy(edtJelszo);

    btnOK = gomb(QStringLiteral("btnOK"), QStringLiteral("OK"), this);
    btnUjJelszo = gomb(QStringLiteral("btnUjJelszo"), QStringLiteral("Új jelszó"), this);
    btnMegsem = gomb(QStringLiteral("btnMegsem"), QStringLiteral("Mégsem"), this);

    auto* mezok = new QGridLayout;
    mezok->addWidget(Label1, 0, 0);
    mezok->addWidget(edtFelhasznalo, 0, 1);
    mezok->addWidget(Label2, 1, 0);
    mezok->addWidget(edtJelszo, 1, 1);
    auto* gombok = new QHBoxLayout;
    gombok->addWidget(btnOK);
    gombok->addWidget(btnUjJelszo);
    gombok->addWidget(btnMegsem);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(mezok);
    layout->addLayout(gombok);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    setTabOrder(edtFelhasznalo, edtJelszo);
    setTabOrder(edtJelszo, btnOK);
    setTabOrder(btnOK, btnUjJelszo);
    setTabOrder(btnUjJelszo, btnMegsem);

    connect(btnOK, &QPushButton::clicked, this, [this] { vedett([this] { btnOKClick(); }); });
    connect(btnUjJelszo, &QPushButton::clicked, this, [this] { vedett([this] { btnUjJelszoClick(); }); });
    connect(btnMegsem, &QPushButton::clicked, this, &QDialog::reject);

    ui::BeviteliSzinez(edtFelhasznalo);
    ui::BeviteliSzinez(edtJelszo);
    ui::EnterLep(this);
    edtFelhasznalo->setFocus();
}

Tfrm_Login::~Tfrm_Login() {
    tablaZar();
}

// Creates the table object once, owned by the dialog, and opens it, ordered by the code column,
// whenever it is closed. Because tablaZar closes it on every hide, a dialog shown a second time
// reopens it here. Open failures go to the caller.
data::Table& Tfrm_Login::tabla() {
    if (!table_) table_ = new data::Table(db_, QStringLiteral("felhasznalo.DB"), this);
    if (!table_->isOpen()) {
        table_->setIndexFieldNames(kFelhasznalo);
        table_->open();
    }
    return *table_;
}

// cancel drops any unposted edit before close. Errors are swallowed because this runs from the
// destructor, hideEvent and done, where no exception may escape.
void Tfrm_Login::tablaZar() {
    if (!table_) return;
    try {
        table_->cancel();
        table_->close();
    } catch (...) {
        // Closing gives nothing back worth reporting.
    }
}

void Tfrm_Login::vedett(const std::function<void()>& muvelet) {
    // No exception may leave through the event loop: a failure ends the window and the
    // gate reports it.
    try {
        muvelet();
        return;
    } catch (const data::DbError& e) {
        hiba_ = e.message();
    } catch (const std::exception& e) {
        hiba_ = QString::fromUtf8(e.what());
    } catch (...) {
        hiba_ = QStringLiteral("Ismeretlen hiba.");
    }
    // An exception with an empty message still leaves hiba_ non-empty, so a non-empty Hiba()
    // always means a failure and never a plain cancel.
    if (hiba_.isEmpty()) hiba_ = QStringLiteral("Ismeretlen hiba.");
    // The close is queued, so it runs only after the current handler has returned to the event
    // loop; done then closes the table as well.
    QMetaObject::invokeMethod(
        this, [this] { done(QDialog::Rejected); }, Qt::QueuedConnection);
}

// Applies the font setting, fits the size and centres the dialog on its screen, or on the primary
// screen when it has none. For example, a 300×120 dialog on an 800×600 area at the origin: the
// centre is (399, 299), so the top-left goes to (249, 239). The table opens after the base show,
// so an open failure closes a window that is already visible.
void Tfrm_Login::showEvent(QShowEvent* event) {
    ui::BetumeretAlkalmaz(this);
    adjustSize();
    if (QScreen* s = screen() ? screen() : QGuiApplication::primaryScreen()) {
        const QRect area = s->availableGeometry();
        move(area.center() - QPoint(width() / 2, height() / 2));
    }
    QDialog::showEvent(event);
    vedett([this] { tabla(); });
}

void Tfrm_Login::hideEvent(QHideEvent* event) {
    tablaZar();
    QDialog::hideEvent(event);
}

// Closes the table before the base done, so accept, reject and the queued Rejected close all
// release it.
void Tfrm_Login::done(int result) {
    tablaZar();
    QDialog::done(result);
}

bool Tfrm_Login::BelepesEllenoriz() {
    data::Table& t = tabla();
    const QString gepelt = edtJelszo->text();
    // The located row's code is compared again with the typed text, so only an exact match passes.
    // An unknown code and a wrong password get the same message.
    if (!t.locate(kFelhasznalo, edtFelhasznalo->text()) ||
        t.value(kFelhasznalo).toString() != edtFelhasznalo->text() ||
        !data::JelszoEgyezik(t.value(kJelszo), gepelt)) {
        ui::HibaUzenet(QStringLiteral("Érvénytelen felhasználó, vagy jelszó"), this);
        return false;
    }
    // Rights are stored as text and count as true only for exactly "I"; a null, empty or any other
    // value leaves the flag false.
    beall_.Torzsszerkeszt =
        ui::SzovegVagy(t.value(QStringLiteral("torzsszerkeszt")), QString()) == QLatin1String("I");
    beall_.Rendszergazda =
        ui::SzovegVagy(t.value(QStringLiteral("rendszergazda")), QString()) == QLatin1String("I");
    beall_.FelhasznaloNev = ui::SzovegVagy(t.value(QStringLiteral("felhasznalo_nev")), QString());

    if (data::JelszoUjraHashelendo(t.value(kJelszo))) {
        // Plain text (older rows, the free SQL window) or a weaker hash: store today's hash of
        // the password just proven. The login does not depend on it; the next one retries.
        try {
            // The text that just matched is hashed as typed.
            jelszoIr(data::JelszoHash(gepelt));
        } catch (const std::exception& e) {
            // Only std::exception is caught here; any other exception leaves the check and reaches
            // vedett.
            qWarning("Password hash upgrade failed: %s", e.what());
        }
    }
    return true;
}

// Writes into the current row, the one BelepesEllenoriz located. On any failure the edit is
// cancelled so the row leaves edit state, and the exception is rethrown.
void Tfrm_Login::jelszoIr(const QString& hash) {
    data::Table& t = tabla();
    t.edit();
    try {
        t.setValue(kJelszo, hash);
        t.post(); // the data layer flushes every post to disk
    } catch (...) {
        t.cancel();
        throw;
    }
}

void Tfrm_Login::btnOKClick() {
    if (BelepesEllenoriz()) accept();
}

// A password change first requires the current code and password to pass. Cancelling either prompt
// ends the change with nothing written.
void Tfrm_Login::btnUjJelszoClick() {
    if (!BelepesEllenoriz()) return;
    QString uj;
    if (!ui::Bekeres(QStringLiteral("Jelszó megadása"), QStringLiteral("Add meg az új jelszót"), QString(),
                     uj))
        return;
    QString ujra;
    if (!ui::Bekeres(QStringLiteral("Megerősítés"), QStringLiteral("Add újra az új jelszót"), QString(),
                     ujra))
        return;
    if (uj != ujra) {
        ui::HibaUzenet(QStringLiteral("A megadott jelszavak nem egyezőek"), this);
        return;
    }
    // A stored empty password would lock the user out for good.
    if (uj.isEmpty()) {
        ui::HibaUzenet(QStringLiteral("Hiányos adat megadás"), this);
        return;
    }
    // The new password goes through data::JelszoVag before data::JelszoHash, the same path the
    // user editor uses.
    jelszoIr(data::JelszoHash(data::JelszoVag(uj)));
    ui::InfoUzenet(QStringLiteral("Jelszó változtatás kész."), this);
}
