#include "app/Unit1.h"

void TForm1::Copyimagetoclipboard1Click(QObject*) {}
void TForm1::Cutimagetoclipboard1Click(QObject*) {}
void TForm1::loadclipClick(QObject*) {}
void TForm1::SpeedButton5Click(QObject*) {}
void TForm1::BringtoFront1Click(QObject*) {}
