#pragma once

#include <QDialog>

class QPlainTextEdit;

// "Fontos információk": a fixed text in a read-only, fixed-pitch text box. Its place is stored,
// its size and font are its own.
class Tfrm_Readme : public QDialog {
    Q_OBJECT
public:
    explicit Tfrm_Readme(QWidget* parent = nullptr);

    static QString Szoveg();

    QPlainTextEdit* Memo1;

public slots:
    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    bool megjelent_ = false;
};
