#pragma once

#include <QDialog>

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

private:
    QString iniFajl_;
};
