#include "app/Unit1.h"

void TForm1::BuildOpenDialogFilter() {}
void TForm1::SpeedButton1Click(QObject*) {}
void TForm1::SelectTwainsource1Click(QObject*) {}
void TForm1::Acquireimage1Click(QObject*) {}
