#include "app/Unit1.h"

void TForm1::Panel3MouseDown(SlotPicture*, int, int) {}
void TForm1::Panel3MouseMove(SlotPicture*, int, int) {}
void TForm1::Panel3MouseUp(SlotPicture*) {}
