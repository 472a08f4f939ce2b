#include "output/Unit2.h"

TForm2::TForm2(QWidget* parent) : QDialog(parent) { hide(); }
