#include "app/Unit1.h"

void TForm1::SpeedButton2Click(QObject*) {}
void TForm1::SpeedButton3Click(QObject*) {}
