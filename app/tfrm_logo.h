#pragma once

#include <QTimer>
#include <QWidget>

// Splash: the logo on a transparent, always-on-top window; after a second it fades out.
class Tfrm_Logo : public QWidget {
    Q_OBJECT
public:
    explicit Tfrm_Logo(QWidget* parent = nullptr);
    int opacity() const { return opacity_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void Timer1Timer();
    void Timer2Timer();
    QTimer Timer1;
    QTimer Timer2;
    int opacity_ = 255;
};
