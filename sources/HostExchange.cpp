#include "app/Unit1.h"

// The exchange with the host paint program arrives in a later step; until
// then its commands do nothing.
void TForm1::CreateHostExchangeTimers() {}
void TForm1::SpeedButton11Click(QObject*) {}
void TForm1::send1Click(QObject*) {}
void TForm1::repClick(QObject*) {}
void TForm1::Timer1Timer(QObject*) {}
void TForm1::Timer2Timer(QObject*) {}
void TForm1::SendExchangeFileToHost() {}
