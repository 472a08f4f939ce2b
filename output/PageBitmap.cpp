#include "app/Unit1.h"

bool TForm1::RenderPageBitmap() { return false; }
void TForm1::SavecurrentpageasBitmap1Click(QObject*) {}
void TForm1::SpeedButton12Click(QObject*) {}
