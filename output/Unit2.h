// The send-page options dialog: the paper colour and the size of the page
// bitmap, in tenths of a base size that the caller supplies. It lives for
// the whole run, so the colour and size chosen last are offered again.
#pragma once

#include <QColor>
#include <QDialog>
#include <QSize>

class QColorDialog;
class QFrame;
class QGroupBox;
class QLabel;
class QPushButton;
class QSpinBox;
class TColourSample;
class TNumEdit;

// The size for a factor in tenths of the base size, each side truncated.
[[nodiscard]] QSize ScaledOutputSize(int factor, int baseWidth, int baseHeight);

class TForm2 : public QDialog {
    Q_OBJECT

public:
    explicit TForm2(QWidget* parent = nullptr);

    // The size factor the dialog starts with: the base size itself.
    static constexpr int StartingFactor = 10;

    void FormShow();
    void NumEdit1Change();
    void Button3Click();
    void Button1Click();
    void Button2Click();
    void FormClose();

    [[nodiscard]] QColor PaperColour() const;

    int OkPressed = 0;
    int OutputWidth = 0;
    int OutputHeight = 0;
    int ScaledWidth = 0;
    int ScaledHeight = 0;

    QFrame* Panel4 = nullptr;
    QGroupBox* GroupBox1 = nullptr;
    TColourSample* Shape1 = nullptr;
    QPushButton* Button3 = nullptr;
    QGroupBox* GroupBox2 = nullptr;
    QLabel* Label1 = nullptr;
    QSpinBox* UpDown1 = nullptr;
    TNumEdit* NumEdit1 = nullptr;
    QPushButton* Button1 = nullptr;
    QPushButton* Button2 = nullptr;
    QColorDialog* ColorDialog1 = nullptr;

    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
};
