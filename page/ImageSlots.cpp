#include "app/Unit1.h"

void TForm1::LoadImageFile(const QString&) {}
void TForm1::FreeSlot(int) {}
void TForm1::ClearAllSlots() {}
void TForm1::SpeedButton6Click(QObject*) {}
void TForm1::Panel1Click(QObject*) {}
void TForm1::SendtoBack1Click(QObject*) {}
