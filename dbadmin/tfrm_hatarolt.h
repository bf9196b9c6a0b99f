#pragma once

#include <QDialog>

class QButtonGroup;
class QCheckBox;
class QGroupBox;
class QLineEdit;
class QListWidget;
class QProgressBar;
class QPushButton;
class QToolButton;

namespace data {
class Cursor;
}

namespace dbadmin {

struct ExportBeallitas;

// Export window: writes the rows of a data set to delimited text or a spreadsheet file.
class Tfrm_Hatarolt : public QDialog {
    Q_OBJECT
public:
    Tfrm_Hatarolt(data::Cursor& adatok, const QString& fajlnev, QWidget* parent = nullptr);

    QListWidget* CheckListBox1;
    QPushButton* Button4;
    QPushButton* Button5;
    QGroupBox* RadioGroup2;
    QGroupBox* RadioGroup1;
    QButtonGroup* hatarolok;
    QButtonGroup* jelolok;
    QCheckBox* CheckBox1;
    QCheckBox* CheckBox2;
    QCheckBox* CheckBox3;
    QCheckBox* CheckBox4;
    QLineEdit* Edit1;
    QToolButton* SpeedButton1;
    QPushButton* Button1;
    QPushButton* Button2;
    QPushButton* Button3;
    QProgressBar* ProgressBar1;

    // "Export indítás".
    void ExportIndit();
    // The window's choices as the export takes them.
    ExportBeallitas Beallitas() const;
    bool fut() const { return fut_; }

    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void Tallozas();
    void SzovegesExport(const QString& fajl);
    void TablazatosExport(const QString& fajl);
    void Befejez(const QString& fajl);
    void Futas(bool fut);

    data::Cursor& adatok_;
    bool fut_ = false;       // an export is under way
    bool megallit_ = false;  // "Megállít" was pressed
    bool bezarKert_ = false; // closing was asked while an export ran
    bool megjelent_ = false;
};

// Opens the export window modally for `adatok`; `fajlnev` is the proposed file name (empty: the
// documents folder's File001.csv).
void HataroltExport(QWidget* parent, data::Cursor& adatok, const QString& fajlnev);

} // namespace dbadmin
