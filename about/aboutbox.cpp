#include "about/aboutbox.h"

#include "app/Unit1.h"

TAboutForm::TAboutForm(QWidget* parent) : QDialog(parent) { hide(); }

// The about box and the user guide arrive in a later step.
void TForm1::About1Click(QObject*) {}
void TForm1::Help1Click(QObject*) {}
