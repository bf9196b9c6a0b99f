#pragma once

#include <QDialog>
#include <functional>

namespace karbantartas {
class Kijelzo;
}

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;

// The maintenance tool's one window: the database folder and the two commands.
class Tfrm_Upd_Main : public QDialog {
    Q_OBJECT
public:
    static constexpr const char* kVerzio = "4.0.1.136";

    // `iniFajl` and `adatMappa` give the starting folder and the database list; the file is
    // never written.
    Tfrm_Upd_Main(const QString& iniFajl, const QString& adatMappa, QWidget* parent = nullptr);

    QLabel* Label1;
    QLineEdit* Edit1;
    QPushButton* Button7;
    QPushButton* Button1;
    QPushButton* Button3;
    QPushButton* Button2;
    QLabel* Label4;
    QPlainTextEdit* Memo1;
    QLabel* Label2;
    QProgressBar* ProgressBar1;

    void Button7Click(); // "Választ"
    void Button1Click(); // "Karbantartás"
    void Button3Click(); // "Verzióváltás", then "Karbantartás"

    // A command is running (its buttons are off, the window cannot be closed).
    bool fut() const { return fut_; }

protected:
    void keyPressEvent(QKeyEvent* e) override; // Esc does not close: there is no cancel button
    void closeEvent(QCloseEvent* e) override;

private:
    // Runs `parancs` off the window's thread: at a million documents the rebuild takes a minute,
    // and the window keeps painting its progress meanwhile. Returns when it is done.
    void hatterben(const std::function<void(karbantartas::Kijelzo&)>& parancs);
    QString iniFajl_;
    bool fut_ = false;
};
