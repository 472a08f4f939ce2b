#include "app/Unit1.h"

#include <QMenuBar>

void TForm1::CreateCommandMap()
{
    MainMenu1 = menuBar();
}

void TForm1::File1Click(QObject*) {}
void TForm1::Brushwick1Click(QObject*) {}
void TForm1::PopupMenu2Popup(QObject*) {}

void TForm1::FormKeyDown(int Key, Qt::KeyboardModifiers)
{
    if (Key == Qt::Key_Escape)
        SpeedButton4Click();
}
