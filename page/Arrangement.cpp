#include "app/Unit1.h"

void TForm1::SpeedButton7Click(QObject*) {}
void TForm1::SnaptoGrid1Click(QObject*) {}
void TForm1::Alignallimageswithgrid1Click(QObject*) {}
void TForm1::Centreonpage1Click(QObject*) {}
void TForm1::Zoomtomaximumsize1Click(QObject*) {}
void TForm1::SpeedButton10Click(QObject*) {}
