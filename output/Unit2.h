// The send-page options dialog: paper colour and size of the page bitmap.
#pragma once

#include <QDialog>

class TForm2 : public QDialog {
    Q_OBJECT

public:
    explicit TForm2(QWidget* parent = nullptr);
};
