// A notice told in the status line for a few seconds in place of the page's
// usual status: a picture that was not placed, the page that cannot be kept
// for recovery. Whatever changes the status line meanwhile takes its place
// at once.
#pragma once

#include <QString>

class TForm1;

// How long the status line tells a notice.
inline constexpr int StatusNoticeShownMs = 6000;

// Shows text in the status line; wholeText, when the text had to be
// shortened to fit the line, is what the line's tooltip shows meanwhile.
void ShowStatusNotice(TForm1& form, const QString& text, const QString& wholeText = QString());
