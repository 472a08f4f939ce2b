#include "app/Unit1.h"

void TForm1::CreateExactCoordinatesEditor() {}
void TForm1::SpeedButton8Click(QObject*) {}
void TForm1::Button1Click(QObject*) {}
void TForm1::Button2Click(QObject*) {}
void TForm1::NumEdit3Change(QObject*) {}
